/*
 * Moves bytes between descriptors and strings and words errno values for the user.
 * guardStandardStreams has to run before other threads start: it changes the process's umask for a
 * moment and sets the fileMode that writeFiles gives to new files. Reading goes through the
 * retrying source of fileSource, which readWhole drains to its end. Writing goes through writeAll,
 * and writeFiles renames nothing until every temporary file is written and closed.
 */
#include "convert/files.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prz::convert {
namespace {

mode_t fileMode = 0644;  // new files: 0666 less the umask

// write may take fewer bytes than asked: if 60 of 100 went out, the next call gets the last 40. On
// false, errno still holds the reason.
bool writeAll(int fd, const std::string& data)
{
    for (size_t at = 0; at < data.size();) {
        const ssize_t wrote = ::write(fd, data.data() + at, data.size() - at);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += size_t(wrote);
    }
    return true;
}

}  // namespace

StandardStreams guardStandardStreams()
{
    StandardStreams closed = {false, false};
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // open gives the lowest free number. The numbers below fd are filled by now, so this is
        // normally fd itself and needs no dup2.
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
        if (fd == 0) closed.inputClosed = true;
        if (fd == 1) closed.outputClosed = true;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0666
    // & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fileMode = 0666 & ~mask;
    return closed;
}

std::string fileFailure(int error, bool writing)
{
    std::string reason;
    switch (error) {
    case ENOENT: reason = writing ? "no such folder" : "no such file"; break;
    case EACCES: reason = "permission denied"; break;
    case EISDIR: reason = "is a folder"; break;
    case ENOTDIR: reason = "a part of the path is not a folder"; break;
    case ENOSPC: reason = "no space left on the device"; break;
    case EROFS: reason = "read-only file system"; break;
    case EPIPE: reason = "the reader has gone"; break;
    default:
        reason = std::strerror(error);
        for (char& c : reason) c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return (writing ? "cannot write: " : "") + reason;
}

OpenFile::~OpenFile()
{
    if (fd > 0) close(fd);
}

Source fileSource(int fd)
{
    return [fd](unsigned char* bytes, size_t size) -> long {
        for (;;) {
            const ssize_t got = ::read(fd, bytes, size);
            if (got >= 0 || errno != EINTR) return long(got);
        }
    };
}

// Appends to data without emptying it first; after a failed read, data keeps what came before.
bool readWhole(const std::string& path, std::string& data, int& error)
{
    OpenFile file;
    file.fd = path.empty() ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) {
        error = errno;
        return false;
    }
    const Source source = fileSource(file.fd);
    unsigned char buffer[1 << 16];
    for (;;) {
        const long got = source(buffer, sizeof buffer);
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got == 0) return true;
        data.append(reinterpret_cast<const char*>(buffer), size_t(got));
    }
}

bool writeFiles(const std::vector<std::pair<std::string, std::string>>& files, WriteFailure& failure)
{
    std::vector<std::string> temporary;
    auto removeAll = [&] {
        for (const std::string& t : temporary) unlink(t.c_str());
    };
    for (const auto& [path, data] : files) {
        struct stat st;
        mode_t mode = fileMode;
        if (stat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                failure = {path, EISDIR};
                removeAll();
                return false;
            }
            // The rename puts a new file in the old one's place, so the old permission bits are
            // carried over.
            mode = st.st_mode & 07777;
        }
        // rename cannot cross file systems, so the temporary file stands in the same folder:
        // "out/a.prz" gives "out/.a.prz.XXXXXX", whose X's mkostemp replaces in place.
        std::string name = path;
        const size_t slash = name.rfind('/');
        name.insert(slash == std::string::npos ? 0 : slash + 1, ".");
        name += ".XXXXXX";
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            failure = {path, errno};
            removeAll();
            return false;
        }
        temporary.push_back(name);
        const bool wrote = fchmod(fd, mode) == 0 && writeAll(fd, data);
        // close may change errno, so the reason of a failed write is kept first. If the write went
        // well, a failing close is the error itself.
        const int error = errno;
        if (close(fd) != 0 || !wrote) {
            failure = {path, wrote ? errno : error};
            removeAll();
            return false;
        }
    }
    for (size_t k = 0; k < files.size(); ++k) {
        if (rename(temporary[k].c_str(), files[k].first.c_str()) != 0) {
            failure = {files[k].first, errno};
            for (size_t r = k; r < files.size(); ++r) unlink(temporary[r].c_str());
            return false;
        }
    }
    return true;
}

bool writeStandardOutput(const std::string& data, int& error)
{
    if (writeAll(1, data)) return true;
    error = errno;
    return false;
}

bool sameFile(const std::string& a, const std::string& b)
{
    // Device and inode together identify a file, so links and other spellings of a path are seen
    // through. A path that does not exist gives false.
    struct stat x, y;
    return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace prz::convert
