#include "convert/warc.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace prz::convert {
namespace {

constexpr size_t MostHeaderBytes = 1 << 20;    // a record whose headers run on is garbage
constexpr uint64_t MostHeldBlock = 64u << 20;  // a document's block, held, at most
constexpr size_t MostHttpHead = 1 << 16;       // a response's HTTP headers, looked for so far
constexpr size_t MostKept = 4u << 20;          // what of a stream is kept to be read again
constexpr size_t ChunkBytes = 1 << 16;
constexpr uint64_t Nowhere = ~uint64_t(0);

std::string lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t");
    const size_t last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// The bytes of an archive as they come, and again from a place marked: a
// file is read there again; of a stream (a pipe), what came since the mark
// is kept, while it is not too much.
class ArchiveBytes {
public:
    explicit ArchiveBytes(int fd) : fd_(fd)
    {
        struct stat st;
        origin_ = lseek(fd, 0, SEEK_CUR);
        seekable_ = origin_ >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    }

    // The next bytes, from offset() on: false at the end or on a failure
    // (failed()). They stay as they are until the next call.
    bool next(const unsigned char*& bytes, size_t& size)
    {
        settle();
        if (offset_ < end_) {  // what was kept, read again
            size = size_t(std::min<uint64_t>(ChunkBytes, end_ - offset_));
            bytes = reinterpret_cast<const unsigned char*>(kept_.data()) + (offset_ - keptFrom_);
        } else {
            ssize_t got;
            do got = ::read(fd_, buffer_, sizeof buffer_);
            while (got < 0 && errno == EINTR);
            if (got <= 0) {
                failed_ = got < 0;
                return false;
            }
            bytes = buffer_;
            size = size_t(got);
            end_ += size;
            if (keeping_) kept_.append(reinterpret_cast<const char*>(buffer_), size);
            if (kept_.size() > MostKept) forget();
        }
        last_ = bytes;
        lastFrom_ = offset_;
        offset_ += size;
        return true;
    }

    uint64_t offset() const { return offset_; }
    bool failed() const { return failed_; }

    // What comes from at on (within the bytes last given, or after them) may
    // be read again; or, unmarked, no longer.
    void mark(uint64_t at) { asked_ = {true, at}; }
    void unmark() { asked_ = {true, Nowhere}; }

    // Reads again from at (from the mark on): false when it cannot.
    bool rewind(uint64_t at)
    {
        settle();
        if (seekable_) {
            if (lseek(fd_, origin_ + off_t(at), SEEK_SET) < 0) return false;
            offset_ = end_ = at;
            return true;
        }
        if (at != end_ && (kept_.empty() || at < keptFrom_ || at > end_)) return false;
        offset_ = at;
        return true;
    }

private:
    // The mark last asked for, applied to what a stream keeps (between
    // calls, while no bytes given are in use). What is kept runs from
    // keptFrom_ to end_, all that was read since the mark.
    void settle()
    {
        if (!asked_.first || seekable_) return;
        const uint64_t at = asked_.second;
        asked_.first = false;
        if (at == Nowhere) {
            keeping_ = false;
            if (offset_ < end_) {  // what is read again stays until it is given
                kept_.erase(0, size_t(offset_ - keptFrom_));
                keptFrom_ = offset_;
            } else {
                forget();
            }
        } else if (!kept_.empty() && at >= keptFrom_) {
            kept_.erase(0, size_t(at - keptFrom_));
            keptFrom_ = at;
            keeping_ = true;
        } else if (at >= lastFrom_ && at <= offset_) {
            kept_.assign(reinterpret_cast<const char*>(last_) + (at - lastFrom_), size_t(offset_ - at));
            keptFrom_ = at;
            keeping_ = true;
        }
    }

    void forget()
    {
        keeping_ = false;
        kept_.clear();
        keptFrom_ = end_;
    }

    int fd_;
    off_t origin_;
    bool seekable_, failed_ = false;
    unsigned char buffer_[ChunkBytes];
    const unsigned char* last_ = buffer_;
    uint64_t offset_ = 0, end_ = 0, lastFrom_ = 0;  // end_: what was read of fd_
    std::pair<bool, uint64_t> asked_ = {false, 0};  // a mark asked for, not yet applied
    bool keeping_ = false;
    std::string kept_;  // of a stream: the bytes from keptFrom_ to end_
    uint64_t keptFrom_ = 0;
};

// Looks for a line that starts a record ("WARC/1.0" or "WARC/1.1" at its
// start) as the bytes come.
struct RecordStart {
    bool lineStart = true;  // the next byte starts a line
    size_t matched = 0;
    uint64_t at = 0;

    // Where in bytes[0, size) (bytes[0] at offset) the first one ends; size
    // when none does (start says where it began, Nowhere for none).
    size_t find(const unsigned char* bytes, size_t size, uint64_t offset, uint64_t& start)
    {
        start = Nowhere;
        for (size_t k = 0; k < size;) {
            if (matched == 0) {
                if (!lineStart) {
                    const void* newline = std::memchr(bytes + k, '\n', size - k);
                    if (!newline) return size;
                    k = size_t(static_cast<const unsigned char*>(newline) - bytes) + 1;
                    lineStart = true;
                    continue;
                }
                at = offset + k;
            }
            const unsigned char b = bytes[k++];
            if (matched < 7 ? b != "WARC/1."[matched] : b != '0' && b != '1') {
                matched = 0;
                lineStart = b == '\n';
                continue;
            }
            lineStart = false;
            if (++matched == 8) {
                matched = 0;
                start = at;
                return k;
            }
        }
        return size;
    }
};

bool startsRecord(const std::string& line)
{
    return line.size() >= 8 && line.compare(0, 7, "WARC/1.") == 0 && (line[7] == '0' || line[7] == '1');
}

// The records of one stream of WARC bytes (a gzip member, or a plain
// archive), fed as they come. A bad record is told and skipped: in a plain
// archive the stream is read again from the first line that starts a
// record in what the bad one took, if there is one; else, and in a member,
// the bytes on from where it went wrong are passed over up to such a line.
class RecordParser {
public:
    // replay: a plain archive's bytes, which can be read again; null for a member.
    RecordParser(const WarcReader& reader, ArchiveBytes* replay) : reader_(reader), replay_(replay) {}

    // A gzip member begins: its records are told of by its offset.
    void member(uint64_t offset) { member_ = offset; }

    // Takes the bytes of the stream, bytes[0] at offset: the count taken, all
    // but when it asks to read again from elsewhere (rewindTo()).
    size_t feed(const unsigned char* bytes, size_t size, uint64_t offset)
    {
        size_t i = 0;
        while (i < size && rewindTo_ == Nowhere) {
            switch (state_) {
            case Between:
                if (bytes[i] == '\r' || bytes[i] == '\n') {
                    ++i;
                    break;
                }
                begin(offset + i);
                break;
            case Head: {
                const auto* newline = static_cast<const unsigned char*>(std::memchr(bytes + i, '\n', size - i));
                const size_t end = newline ? size_t(newline - bytes) : size;
                if (line_.empty()) lineAt_ = offset + i;
                line_.append(reinterpret_cast<const char*>(bytes + i), end - i);
                headerBytes_ += end - i;
                i = end;
                if (headerBytes_ > MostHeaderBytes) {
                    fault("its headers do not end", false);
                    break;
                }
                if (!newline) break;
                ++i;
                headerLine();
                break;
            }
            case Block: {
                const size_t take = size_t(std::min<uint64_t>(left_, size - i));
                watch(bytes + i, take, offset + i);
                if (hold_ != Hold::Nothing) {
                    record_.block.append(reinterpret_cast<const char*>(bytes + i), take);
                    if (hold_ == Hold::More) ask();
                }
                left_ -= take;
                i += take;
                last_ = bytes[i - 1];
                if (left_ == 0) state_ = Trailer, trailer_ = 0;
                break;
            }
            case Trailer:
                if (bytes[i] != "\r\n\r\n"[trailer_]) {
                    badEnd("its Content-Length does not end where the record does");
                    break;
                }
                last_ = bytes[i++];
                if (++trailer_ == 4) deliver();
                break;
            case Lost: {
                uint64_t start;
                i += lost_.find(bytes + i, size - i, offset + i, start);
                if (start != Nowhere) {
                    begin(start);
                    line_ = std::string("WARC/1.") + char(bytes[i - 1]);
                    lineAt_ = start;
                    headerBytes_ = line_.size();
                }
                break;
            }
            }
        }
        return i;
    }

    // Where the stream is to be read again from (Nowhere for nowhere), and
    // whether it is.
    uint64_t rewindTo() const { return rewindTo_; }
    void rewound(bool done)
    {
        rewindTo_ = Nowhere;
        state_ = Between;
        if (!done) lose(last_ == '\n');
    }

    // The stream ends: the file (cut), or a gzip member.
    void end(bool cut)
    {
        if (state_ == Trailer)
            deliver();
        else if (state_ == Head && (started_ || !line_.empty()))
            badEnd(cut ? "the archive ends inside it" : "its headers do not end");
        else if (state_ == Block)
            badEnd(cut ? "the archive ends inside it" : "its Content-Length is more than the record holds");
        if (rewindTo_ == Nowhere) drop();
    }

    // Forgets a record cut by damage to its gzip member.
    void drop()
    {
        state_ = Between;
        record_ = WarcRecord();
        line_.clear();
    }

private:
    enum State { Between, Head, Block, Trailer, Lost };

    void begin(uint64_t offset)
    {
        record_ = WarcRecord();
        record_.offset = member_ == Nowhere ? offset : member_;
        line_.clear();
        headerBytes_ = 0;
        started_ = false;
        candidate_ = Nowhere;
        state_ = Head;
    }

    void headerLine()
    {
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        if (!started_) {
            started_ = true;
            if (line_.compare(0, 7, "WARC/1.") != 0) return fault("no WARC record here", true);
            line_.clear();
            return;
        }
        if (startsRecord(line_)) {
            // The headers end where the next record's begin: this one is cut, that one whole.
            const uint64_t next = lineAt_;
            fault("its headers do not end", true);
            begin(next);
            started_ = true;
            return;
        }
        if (!line_.empty()) {
            const size_t colon = line_.find(':');
            if (colon == std::string::npos) return fault("a header without a name", true);
            record_.headers.emplace_back(line_.substr(0, colon), trim(line_.substr(colon + 1)));
            line_.clear();
            return;
        }
        const std::string length = record_.header("Content-Length");
        if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos || length.size() > 18)
            return fault("no Content-Length", true);
        record_.blockSize = left_ = std::stoull(length);
        hold_ = Hold::Nothing;
        ask();
        state_ = left_ ? Block : Trailer;
        trailer_ = 0;
        last_ = '\n';
        watching_ = RecordStart();
    }

    // How much of the block to hold, asked of the reader.
    void ask()
    {
        hold_ = reader_.hold(record_);
        if (hold_ == Hold::Whole && record_.blockSize > MostHeldBlock) {
            reader_.bad(record_.offset, "too large to hold");
            hold_ = Hold::Nothing;
        }
        if (hold_ == Hold::Nothing) std::string().swap(record_.block);
    }

    // In a plain archive: the first line in the block (or after it) that
    // starts a record, where the archive is read again if this one is bad.
    void watch(const unsigned char* bytes, size_t size, uint64_t offset)
    {
        if (!replay_ || candidate_ != Nowhere) return;
        watching_.find(bytes, size, offset, candidate_);
        if (candidate_ != Nowhere) replay_->mark(candidate_);
    }

    void deliver()
    {
        if (hold_ == Hold::Whole) reader_.record(record_);
        drop();
        if (replay_) replay_->unmark();
    }

    // A bad record ends: from the first line in it that starts a record on,
    // if there is one, else from here on.
    void badEnd(const char* why)
    {
        reader_.bad(record_.offset, why);
        record_ = WarcRecord();
        rewindTo_ = candidate_;
        candidate_ = Nowhere;
        if (rewindTo_ == Nowhere) lose(last_ == '\n');
    }

    // A record that went wrong in its headers (lineStart: at a line's end).
    void fault(const char* why, bool lineStart)
    {
        reader_.bad(record_.offset, why);
        record_ = WarcRecord();
        lose(lineStart);
    }

    void lose(bool lineStart)
    {
        state_ = Lost;
        lost_ = RecordStart();
        lost_.lineStart = lineStart;
        if (replay_) replay_->unmark();
    }

    const WarcReader& reader_;
    ArchiveBytes* const replay_;
    State state_ = Between;
    bool started_ = false;  // the record's first line is read
    Hold hold_ = Hold::Nothing;
    WarcRecord record_;
    std::string line_;
    uint64_t lineAt_ = 0, headerBytes_ = 0, left_ = 0;
    uint64_t member_ = Nowhere;
    int trailer_ = 0;
    unsigned char last_ = '\n';  // the last byte taken
    RecordStart watching_, lost_;
    uint64_t candidate_ = Nowhere, rewindTo_ = Nowhere;
};

// A plain archive, bytes[0, size) its first bytes.
void readPlain(ArchiveBytes& in, const unsigned char* bytes, size_t size, const WarcReader& reader)
{
    RecordParser parser(reader, &in);
    auto rewind = [&] {
        const bool done = in.rewind(parser.rewindTo());
        parser.rewound(done);
        return done;
    };
    for (;;) {
        const uint64_t offset = in.offset() - size;
        for (size_t used = 0; used < size;) {
            used += parser.feed(bytes + used, size - used, offset + used);
            if (parser.rewindTo() != Nowhere && rewind()) break;  // the rest comes again
        }
        while (!in.next(bytes, size)) {
            if (in.failed()) return;
            parser.end(true);
            if (parser.rewindTo() == Nowhere || !rewind()) return;
        }
    }
}

// An archive of gzip members, bytes[0, size) its first bytes. A damaged
// member's successor is the next gzip header after the damaged one's start.
void readMembers(ArchiveBytes& in, const unsigned char* bytes, size_t size, const WarcReader& reader)
{
    static constexpr unsigned char magic[3] = {0x1F, 0x8B, 0x08};  // a gzip member's first bytes
    RecordParser parser(reader, nullptr);
    z_stream z = {};
    inflateInit2(&z, 15 + 16);
    unsigned char out[ChunkBytes];
    uint64_t member = 0;     // where the member starts
    bool begun = false;      // it took bytes
    bool searching = false;  // for the next member, after a damaged one
    int matched = 0;         // of magic, while searching
    auto startMember = [&](uint64_t at) {
        member = at;
        inflateReset(&z);
        parser.member(at);
        in.mark(at);
        begun = false;
    };
    // Inflates bytes of the member, the records in them to the parser: the
    // count taken; result Z_STREAM_END where the member ends, Z_OK when it
    // needs more, anything else for damage.
    auto inflatePiece = [&](const unsigned char* input, size_t count, int& result) {
        z.next_in = const_cast<Bytef*>(input);
        z.avail_in = uInt(count);
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            result = inflate(&z, Z_NO_FLUSH);
            if (result == Z_BUF_ERROR) result = Z_OK;  // no progress: all of the input taken
            if (result == Z_OK || result == Z_STREAM_END) parser.feed(out, sizeof out - z.avail_out, 0);
        } while (result == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
        begun |= z.avail_in < count;
        return count - z.avail_in;
    };
    startMember(0);
    for (uint64_t offset = 0;;) {  // where bytes start
        for (size_t used = 0; used < size;) {
            int result;
            if (searching) {
                while (used < size && matched < 3) {
                    const unsigned char b = bytes[used++];
                    matched = b == magic[matched] ? matched + 1 : b == magic[0];
                }
                if (matched < 3) break;
                searching = false;
                startMember(offset + used - 3);
                inflatePiece(magic, 3, result);  // its first bytes, which may have come in the bytes before
                continue;
            }
            used += inflatePiece(bytes + used, size - used, result);
            if (result == Z_STREAM_END) {
                parser.end(false);
                startMember(offset + used);
            } else if (result != Z_OK) {
                reader.bad(member, "its gzip member is damaged");
                parser.drop();
                searching = true;
                matched = 0;
                if (in.rewind(member + 1)) break;  // searched from the damaged member's second byte on
            }
        }
        if (!in.next(bytes, size)) break;
        offset = in.offset() - size;
    }
    if (!in.failed() && !searching && begun) {
        reader.bad(member, "the archive ends inside its gzip member");
        parser.drop();
    }
    inflateEnd(&z);
}

// A response's HTTP message: where its body starts, its status and the
// headers that matter.
struct HttpHead {
    bool whole = false;  // its end is held
    size_t bodyAt = 0;
    int status = 0;
    std::string contentType, transfer, encoding;
};

HttpHead httpHead(const std::string& block)
{
    HttpHead head;
    const size_t end = block.find("\r\n\r\n");
    if (end == std::string::npos) return head;
    head.whole = true;
    head.bodyAt = end + 4;
    size_t at = 0;
    for (bool first = true; at < end; first = false) {
        size_t lineEnd = block.find("\r\n", at);
        if (lineEnd == std::string::npos || lineEnd > end) lineEnd = end;
        const std::string line = block.substr(at, lineEnd - at);
        at = lineEnd + 2;
        if (first) {
            const size_t space = line.find(' ');
            head.status = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = lower(trim(line.substr(0, colon))), value = trim(line.substr(colon + 1));
        if (name == "content-type") head.contentType = value;
        if (name == "transfer-encoding") head.transfer = lower(value);
        if (name == "content-encoding") head.encoding = lower(value);
    }
    return head;
}

std::string targetUri(const WarcRecord& record)
{
    const std::string uri = record.header("WARC-Target-URI");
    return uri.size() >= 2 && uri.front() == '<' && uri.back() == '>' ? uri.substr(1, uri.size() - 2) : uri;
}

bool namesDocument(const std::string& uri)
{
    const std::string path = lower(uri.substr(0, uri.find_first_of("?#")));
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".prz") == 0;
}

bool servedAsDocument(const std::string& type)
{
    return lower(trim(type.substr(0, type.find(';')))) == "plugin/prz";
}

// Inflates a gzip or zlib stream whole: false on damage.
bool inflateWhole(const std::string& in, std::string& out, int windowBits)
{
    z_stream z = {};
    if (inflateInit2(&z, windowBits) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    unsigned char buffer[1 << 16];
    int result;
    do {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
    } while (result == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
    inflateEnd(&z);
    return result == Z_STREAM_END;
}

}  // namespace

std::string WarcRecord::header(const char* name) const
{
    for (const auto& [n, v] : headers)
        if (strcasecmp(n.c_str(), name) == 0) return v;
    return "";
}

bool readWarc(int fd, const WarcReader& reader)
{
    ArchiveBytes in(fd);
    const unsigned char* bytes;
    size_t size;
    if (in.next(bytes, size)) {
        if (size >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B)
            readMembers(in, bytes, size, reader);
        else
            readPlain(in, bytes, size, reader);
    }
    return !in.failed();
}

Hold documentHold(const WarcRecord& record)
{
    const std::string type = lower(record.header("WARC-Type"));
    const bool named = namesDocument(targetUri(record));
    if (type == "resource")
        return named || servedAsDocument(record.header("Content-Type")) ? Hold::Whole : Hold::Nothing;
    if (type != "response") return Hold::Nothing;
    if (named) return Hold::Whole;
    const HttpHead head = httpHead(record.block);
    if (!head.whole) return record.block.size() < MostHttpHead ? Hold::More : Hold::Nothing;
    return head.status >= 200 && head.status < 300 && servedAsDocument(head.contentType) ? Hold::Whole : Hold::Nothing;
}

Capture captureOf(const WarcRecord& record)
{
    Capture c;
    c.uri = targetUri(record);
    c.date = record.header("WARC-Date");
    c.id = record.header("WARC-Record-ID");
    const bool named = namesDocument(c.uri);
    if (lower(record.header("WARC-Type")) == "resource") {
        c.document = named || servedAsDocument(record.header("Content-Type"));
        c.payload = record.block;
        return c;
    }
    // A response: the HTTP message, whose body is the payload.
    const HttpHead head = httpHead(record.block);
    if (!head.whole) {
        c.document = named;
        c.fault = "its HTTP message has no end of headers";
        return c;
    }
    c.document = head.status >= 200 && head.status < 300 && (named || servedAsDocument(head.contentType));
    if (!c.document) return c;
    std::string body = record.block.substr(head.bodyAt);
    if (head.transfer.find("chunked") != std::string::npos) {
        std::string joined;
        size_t p = 0;
        for (;;) {
            const size_t lineEnd = body.find("\r\n", p);
            if (lineEnd == std::string::npos) {
                c.fault = "its chunked HTTP body is cut";
                return c;
            }
            char* end = nullptr;
            const unsigned long long n = std::strtoull(body.c_str() + p, &end, 16);
            if (end == body.c_str() + p) {
                c.fault = "its chunked HTTP body is damaged";
                return c;
            }
            if (n == 0) break;
            if (lineEnd + 2 + n > body.size()) {
                c.fault = "its chunked HTTP body is cut";
                return c;
            }
            joined.append(body, lineEnd + 2, size_t(n));
            p = lineEnd + 2 + size_t(n) + 2;
        }
        body = std::move(joined);
    }
    const std::string& encoding = head.encoding;
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate") {
        std::string inflated;
        if (!inflateWhole(body, inflated, encoding == "deflate" ? 15 + 32 : 15 + 16)) {
            c.fault = "its HTTP body's " + encoding + " encoding is damaged";
            return c;
        }
        body = std::move(inflated);
    } else if (!encoding.empty() && encoding != "identity") {
        c.fault = "its HTTP body's content encoding " + encoding + " is not one this reads";
        return c;
    }
    c.payload = std::move(body);
    return c;
}

}  // namespace prz::convert
