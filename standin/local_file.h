// A local file as the stand-in browser reads one: a file on disk only, never
// a device, a pipe or a folder (which hold no page or document, and /dev/zero
// would never end), and no more of it than the reader asks for, so that a
// page or a document that names a huge file costs no more than what przhost
// uses of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace standin {

struct LocalFile {
    enum class State {
        Read,        // head holds its first bytes
        Missing,     // no such file
        NotAFile,    // a device, a pipe or a folder
        Unreadable,  // there, but opening or reading it failed
    };
    State state = State::Missing;
    std::string head;   // at most the limit asked for
    uint64_t size = 0;  // the whole file's, as the file system gives it
};

// The file at `path` (a Windows path) and its first `limit` bytes.
LocalFile readLocalFile(const std::string& path, size_t limit);

// Why a file was not read, after its name: "is missing", "is no file (a
// device, a pipe or a folder)", "cannot be read"; empty when it was read.
std::string whyNotRead(const LocalFile& file);

}  // namespace standin
