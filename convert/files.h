// Files and standard streams as prz-convert reads and writes them: what is
// written goes to a temporary file beside its place and is renamed there
// only once all of it is written, so that a failure leaves what was there.
#pragma once

#include "convert/conversion.h"

#include <string>
#include <utility>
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

// Reads a file, or standard input for "" (read whole).
bool readWhole(const std::string& path, std::string& data, int& error);
// A source of a file's bytes (fd stays open until the source is dropped).
Source fileSource(int fd);

// A file descriptor closed when dropped (standard input is left open).
struct OpenFile {
    int fd = -1;
    ~OpenFile();
};

// Writes every (path, bytes) pair, all or none: the path that failed and why.
struct WriteFailure {
    std::string path;
    int error = 0;
};
bool writeFiles(const std::vector<std::pair<std::string, std::string>>& files, WriteFailure& failure);
bool writeStandardOutput(const std::string& data, int& error);

// Whether two paths name one file (both existing).
bool sameFile(const std::string& a, const std::string& b);
bool isFolder(const std::string& path);

}  // namespace prz::convert
