/*
 * Reads the first bytes of a file on disk and sorts each failure into a state that can be put into
 * words. The path's attributes are checked first, then the opened handle's type, and only then is
 * anything read.
 */
#include "standin/local_file.h"

#include <windows.h>

#include <algorithm>

namespace standin {

LocalFile readLocalFile(const std::string& path, size_t limit)
{
    LocalFile file;
    // Wine has no attributes for a device, which opens all the same.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // Fetched at once, before another call can overwrite it; it means something only if the
    // attributes could not be had.
    const DWORD error = GetLastError();
    if (attributes == INVALID_FILE_ATTRIBUTES && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
        return file;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        file.state = LocalFile::State::NotAFile;
        return file;
    }
    // Shared for writing too: an editor may hold the document open.
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        file.state = LocalFile::State::Unreadable;
        return file;
    }
    LARGE_INTEGER size{};
    // Asked of the open handle, because a device can get past the attribute check above.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        file.state = LocalFile::State::NotAFile;
    } else if (!GetFileSizeEx(handle, &size)) {
        file.state = LocalFile::State::Unreadable;
    } else {
        file.size = uint64_t(size.QuadPart);
        file.head.resize(limit);
        size_t got = 0;
        DWORD read = 0;
        BOOL ok = TRUE;
        // Pieces of at most 1 MiB fit a DWORD whatever the limit. A successful read of zero bytes
        // is the end of the file and leaves ok TRUE.
        while (got < limit && (ok = ReadFile(handle, &file.head[got], DWORD(std::min<size_t>(limit - got, 1 << 20)),
                                             &read, nullptr)) && read > 0)
            got += read;
        file.head.resize(got);
        // After a failed read the state is Unreadable, though head keeps the bytes that came
        // before it.
        file.state = ok ? LocalFile::State::Read : LocalFile::State::Unreadable;
    }
    CloseHandle(handle);
    return file;
}

std::string whyNotRead(const LocalFile& file)
{
    switch (file.state) {
    case LocalFile::State::Read: return "";
    case LocalFile::State::Missing: return "is missing";
    case LocalFile::State::NotAFile: return "is no file (a device, a pipe or a folder)";
    case LocalFile::State::Unreadable: break;
    }
    return "cannot be read";
}

}  // namespace standin
