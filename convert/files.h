// Files and standard streams as prz-convert reads and writes them: what is
// written goes to a temporary file beside its place as it comes and is
// renamed there only once all of it is written, so that a failure leaves
// what was there.
#pragma once

#include "convert/conversion.h"

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace prz::convert {

// Called first: a standard stream that is closed gets /dev/null, so that no
// file opened later takes its number (and is written as standard output);
// a reader that goes away is a failed write, not a signal.
struct StandardStreams {
    bool inputClosed, outputClosed;
};
StandardStreams guardStandardStreams();

// What a user is told of a file that cannot be read or written.
std::string fileFailure(int error, bool writing);

// A source of a file's bytes (fd stays open until the source is dropped).
Source fileSource(int fd);

// A file descriptor closed when dropped (standard input is left open).
struct OpenFile {
    int fd = -1;
    ~OpenFile();
};

// Writes all of data to fd: false on a failure (errno tells).
bool writeAll(int fd, const char* data, size_t size);

// The file a path names and why it cannot be written, for a message.
struct WriteFailure {
    std::string path;
    int error = 0;
};

// What a conversion writes, as it comes: one file, or --split's parts
// (OUT-1.prz, OUT-2.prz, ... for OUT.prz), each into a temporary file beside
// its place, all renamed there by commit, so that a failure or a refusal
// leaves what was there; what is not committed is removed. Standard output
// ("") takes the bytes at commit too: until then they are held, past a
// megabyte in an unnamed temporary file.
class Output {
public:
    // found: what stat() found at path (the file it replaces), or null for nothing.
    Output(const std::string& path, const struct stat* found);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    Sink sink();
    // Where the parts go ("" for standard output): OUT alone, or the numbered parts.
    std::vector<std::string> paths() const;
    bool commit(WriteFailure& failure);

private:
    struct Part;
    void write(const char* bytes, size_t size);
    void endPart();

    std::string path_;
    std::vector<std::unique_ptr<Part>> parts_;
};

// Whether path names the file that stat() found.
bool isFile(const std::string& path, const struct stat& found);
bool isFolder(const std::string& path);

}  // namespace prz::convert
