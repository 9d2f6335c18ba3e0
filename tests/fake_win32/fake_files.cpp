// KERNEL's file calls over the real file system, as far as the product uses
// them: CreateFileA opens an existing file for reading without ever waiting
// (a FIFO without a writer opens at once, as under Wine), and refuses a
// folder, as Windows does without backup semantics; GetFileType tells a file
// on disk from a device or a pipe by what the descriptor is.
#include "tests/fake_win32/fake_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

using namespace fake;
using std::to_string;

namespace fake {
namespace {

// GetFileType's other answers, which the product does not name.
constexpr DWORD FileTypeUnknown = 0, FileTypeChar = 2, FileTypePipe = 3;

int descriptor(HANDLE file)
{
    auto it = state().files.find(reinterpret_cast<uintptr_t>(file));
    return it == state().files.end() ? -1 : it->second;
}

std::string fileLabel(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE) return "INVALID_HANDLE_VALUE";
    return descriptor(file) < 0 ? "?" + hex(reinterpret_cast<uintptr_t>(file)) : "file";
}

}  // namespace

int openFiles()
{
    return int(state().files.size());
}

void closeFiles()
{
    for (const auto& [handle, fd] : state().files) close(fd);
    state().files.clear();
}

}  // namespace fake

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE templateFile)
{
    record(CallCreateFileA, none, [&] {
        return join(quoted(name), hex(access), hex(shareMode), security ? "security" : "null", to_string(disposition),
                    hex(flags), templateFile ? "template" : "null");
    });
    if (!name || access != GENERIC_READ || disposition != OPEN_EXISTING) return INVALID_HANDLE_VALUE;
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    const uintptr_t handle = newHandle();
    state().files[handle] = fd;
    return reinterpret_cast<HANDLE>(handle);
}

DWORD GetFileType(HANDLE file)
{
    record(
        CallGetFileType, [&] { return fileLabel(file); }, none);
    struct stat st;
    const int fd = descriptor(file);
    if (fd < 0 || fstat(fd, &st) != 0) return FileTypeUnknown;
    if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return FILE_TYPE_DISK;
    if (S_ISCHR(st.st_mode)) return FileTypeChar;
    return FileTypePipe;  // FIFOs and sockets
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, LPOVERLAPPED overlapped)
{
    record(
        CallReadFile, [&] { return fileLabel(file); },
        [&] { return join(to_string(toRead), read ? "read" : "null", overlapped ? "overlapped" : "null"); });
    if (read) *read = 0;
    const int fd = descriptor(file);
    if (fd < 0 || !read || overlapped) return FALSE;
    const ssize_t got = ::read(fd, buffer, toRead);
    if (got < 0) return FALSE;
    *read = DWORD(got);
    return TRUE;
}

BOOL CloseHandle(HANDLE object)
{
    record(
        CallCloseHandle, [&] { return fileLabel(object); }, none);
    const int fd = descriptor(object);
    if (fd < 0) {
        state().faults.push_back("closed a handle that is not open: " + fileLabel(object));
        return FALSE;
    }
    close(fd);
    state().files.erase(reinterpret_cast<uintptr_t>(object));
    return TRUE;
}
