#include "convert/files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace prz::convert {
namespace {

mode_t creationMask = 022;  // the umask
mode_t fileMode = 0644;     // new files: 0666 less the umask

}  // namespace

bool writeAll(int fd, const char* data, size_t size)
{
    for (size_t at = 0; at < size;) {
        const ssize_t wrote = ::write(fd, data + at, size - at);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += size_t(wrote);
    }
    return true;
}

StandardStreams guardStandardStreams()
{
    StandardStreams closed = {false, false};
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
        if (fd == 0) closed.inputClosed = true;
        if (fd == 1) closed.outputClosed = true;
    }
    std::signal(SIGPIPE, SIG_IGN);
    creationMask = umask(0);
    umask(creationMask);
    fileMode = 0666 & ~creationMask;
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

namespace {

constexpr size_t FileHeld = 1 << 16;    // bytes held before they go to a file
constexpr size_t OutputHeld = 1 << 20;  // standard output's, before they go to an unnamed temporary file

// A name for a temporary file beside path, in its folder: ".NAME." and
// letters drawn afresh each time.
std::string temporaryName(const std::string& path)
{
    static std::atomic<uint64_t> drawn{0};
    static const uint64_t seed = (uint64_t(std::random_device()()) << 32) ^ uint64_t(getpid());
    uint64_t x = seed + 0x9E3779B97F4A7C15u * ++drawn;  // splitmix64
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    x ^= x >> 31;
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = path;
    const size_t slash = name.rfind('/');
    name.insert(slash == std::string::npos ? 0 : slash + 1, ".");
    name += '.';
    for (int k = 0; k < 8; ++k, x /= 62) name += letters[x % 62];
    return name;
}

// OUT-1.prz, OUT-2.prz, ... for --split's parts.
std::string partName(const std::string& path, size_t number)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const size_t at =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1 ? path.size() : dot;
    return path.substr(0, at) + "-" + std::to_string(number) + path.substr(at);
}

}  // namespace

// One file of an output: its bytes held until there are enough to write,
// then written to its temporary file, made when the first are.
struct Output::Part {
    const std::string& beside;  // the output's path, whose folder takes the temporary file; "" standard output
    std::string temporary;      // its name, once made (standard output's has none)
    int fd = -1;
    mode_t madeMode = 0;  // the temporary file's
    std::string held;
    int error = 0;  // the first failure
    bool finished = false;
    // What was found at its place: a folder, or a file whose mode it keeps.
    std::string place;
    bool folder = false;
    mode_t mode = fileMode;

    explicit Part(const std::string& path) : beside(path) {}
    ~Part() { remove(); }

    // found: what stat() found at path, or null for nothing.
    void look(const std::string& path, const struct stat* found)
    {
        place = path;
        folder = found && S_ISDIR(found->st_mode);
        mode = found && !folder ? found->st_mode & 07777 : fileMode;
    }

    void write(const char* bytes, size_t size)
    {
        if (error) return;
        held.append(bytes, size);
        if (held.size() >= (beside.empty() ? OutputHeld : FileHeld)) flush();
    }

    bool flush()
    {
        if (!error && fd < 0) make();
        if (!error && !writeAll(fd, held.data(), held.size())) error = errno;
        held.clear();
        return !error;
    }

    void make()
    {
        if (beside.empty()) {
            const char* temporaryFolder = std::getenv("TMPDIR");
            std::string name =
                std::string(temporaryFolder && *temporaryFolder ? temporaryFolder : "/tmp") + "/prz-convert.XXXXXX";
            fd = mkostemp(name.data(), O_CLOEXEC);
            if (fd < 0) error = errno;
            if (fd >= 0) unlink(name.c_str());
            return;
        }
        // Made with no more access than the file it replaces (the umask
        // takes its share), so that nothing more is to be set in most cases.
        const mode_t asked = mode & 0777;
        for (int tries = 0; tries < 100; ++tries) {
            temporary = temporaryName(beside);
            fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, asked);
            if (fd >= 0 || errno != EEXIST) break;
        }
        if (fd < 0) {
            error = errno;
            temporary.clear();
        }
        madeMode = asked & ~creationMask;
    }

    // Its bytes all in its temporary file, which is closed, with the mode
    // of the file at path (or a new file's).
    bool finish(const std::string& path)
    {
        if (finished) return !error;
        finished = true;
        if (place != path) {
            struct stat st;
            look(path, stat(path.c_str(), &st) == 0 ? &st : nullptr);
        }
        if (folder && !error) error = EISDIR;
        const bool flushed = flush();
        std::string().swap(held);  // a part written out holds nothing
        if (!flushed) return false;
        if (madeMode != mode && fchmod(fd, mode) != 0) error = errno;
        if (close(fd) != 0 && !error) error = errno;
        fd = -1;
        return !error;
    }

    // Standard output's bytes, to it.
    bool send()
    {
        if (error) return false;
        if (fd < 0) {
            if (!writeAll(1, held.data(), held.size())) error = errno;
            return !error;
        }
        if (!flush() || lseek(fd, 0, SEEK_SET) != 0) return false;
        char buffer[1 << 16];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 || !writeAll(1, buffer, size_t(got))) {
                error = errno;
                return false;
            }
        }
        return true;
    }

    void remove()
    {
        if (fd >= 0) close(fd);
        if (!temporary.empty()) unlink(temporary.c_str());
        fd = -1;
        temporary.clear();
    }
};

Output::Output(const std::string& path, const struct stat* found) : path_(path == "-" ? "" : path)
{
    parts_.push_back(std::make_unique<Part>(path_));
    parts_[0]->look(path_, found);
}

Output::~Output() = default;

Sink Output::sink()
{
    return {[this](const char* bytes, size_t size) { write(bytes, size); }, [this] { endPart(); }};
}

void Output::write(const char* bytes, size_t size)
{
    // Standard output takes one document: what follows a first part is refused, and not held.
    if (path_.empty() && parts_.size() > 1) return;
    parts_.back()->write(bytes, size);
}

void Output::endPart()
{
    if (path_.empty()) {
        if (parts_.size() == 1) parts_.push_back(std::make_unique<Part>(path_));
        return;
    }
    // A part that ends is one of several: it is written out, under its number.
    parts_.back()->finish(partName(path_, parts_.size()));
    parts_.push_back(std::make_unique<Part>(path_));
}

std::vector<std::string> Output::paths() const
{
    if (parts_.size() == 1) return {path_};
    std::vector<std::string> paths;
    for (size_t k = 0; k < parts_.size(); ++k) paths.push_back(partName(path_, k + 1));
    return paths;
}

bool Output::commit(WriteFailure& failure)
{
    if (path_.empty()) {
        if (parts_[0]->send()) return true;
        failure = {path_, parts_[0]->error};
        return false;
    }
    const std::vector<std::string> places = paths();
    for (size_t k = 0; k < parts_.size(); ++k) {
        if (!parts_[k]->finish(places[k])) {
            failure = {places[k], parts_[k]->error};
            parts_.clear();  // their temporary files go
            return false;
        }
    }
    for (size_t k = 0; k < parts_.size(); ++k) {
        if (rename(parts_[k]->temporary.c_str(), places[k].c_str()) != 0) {
            failure = {places[k], errno};
            parts_.erase(parts_.begin() + long(k), parts_.end());
            return false;
        }
        parts_[k]->temporary.clear();
    }
    return true;
}

bool isFile(const std::string& path, const struct stat& found)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_dev == found.st_dev && st.st_ino == found.st_ino;
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace prz::convert
