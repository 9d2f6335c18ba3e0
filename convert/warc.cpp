/*
 * Reads a WARC archive, plain or gzipped, and takes the documents out of its records. The file is
 * loaded whole and its bytes, inflated member by member if need be, are pushed through a state
 * machine that calls the reader back: once the headers are known, to ask whether the block is
 * wanted, then with the finished record, or with an offset and a reason when something is wrong.
 * Damage costs a record or a member, not the run, as parsing picks up again at the next
 * recognisable start. Separately, a finished record can be turned into a capture, which undoes the
 * HTTP framing and compression around its payload.
 */
#include "convert/warc.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace prz::convert {
namespace {

constexpr size_t MostHeaderBytes = 1 << 20;    // a record whose headers run on is garbage
constexpr uint64_t MostHeldBlock = 64u << 20;  // a block held for its document, at most

std::string lower(std::string s)
{
    // Through unsigned char, since tolower is undefined for the negative values a plain char can
    // have.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t");
    const size_t last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// The records of one stream of WARC bytes (a gzip member, or a whole plain
// file), fed as they come.
class RecordParser {
public:
    // Only a reference is kept, so the reader must outlive the parser.
    explicit RecordParser(const WarcReader& reader) : reader_(reader) {}

    // More bytes of the stream, which starts at offset start in the file.
    void feed(const unsigned char* bytes, size_t size, uint64_t offset)
    {
        // No increment here: each state moves i past what it consumes, and some only change the
        // state and leave the byte for the next one. Everything needed to go on is in the members,
        // so a record may be split between calls at any byte.
        for (size_t i = 0; i < size;) {
            switch (state_) {
            case Between:
                if (bytes[i] == '\r' || bytes[i] == '\n') {
                    ++i;
                    break;
                }
                // The byte at i already belongs to the record. It is not consumed, so that Head
                // reads the line from its first character.
                record_ = WarcRecord();
                record_.offset = recordOffset_ = offset + i;
                line_.clear();
                state_ = Head;
                break;
            case Head: {
                const unsigned char* newline =
                    static_cast<const unsigned char*>(std::memchr(bytes + i, '\n', size - i));
                const size_t end = newline ? size_t(newline - bytes) : size;
                // A line may come in several pieces; line_ gathers them until the newline, which
                // is not stored itself.
                line_.append(reinterpret_cast<const char*>(bytes + i), end - i);
                i = end;
                if (line_.size() > MostHeaderBytes) {
                    fault("its headers do not end");
                    break;
                }
                if (!newline) break;
                ++i;
                headerLine();
                break;
            }
            case Block: {
                const size_t take = size_t(std::min<uint64_t>(left_, size - i));
                // A block nobody wants is still counted through, or the end of the record would
                // not be found.
                if (hold_) record_.block.append(reinterpret_cast<const char*>(bytes + i), take);
                left_ -= take;
                i += take;
                if (left_ == 0) state_ = Trailer, trailer_ = 0;
                break;
            }
            case Trailer:
                // trailer_ counts how much of the closing CR LF CR LF has matched, also across
                // calls. On a mismatch the byte is left in place, and the search for the next
                // record begins with it.
                if (trailer_ < 4 && bytes[i] == "\r\n\r\n"[trailer_]) {
                    ++trailer_;
                    ++i;
                    if (trailer_ == 4) deliver();
                } else {
                    fault("its Content-Length does not end where the record does");
                }
                break;
            case Lost:
                // Bytes up to the next record: one that starts a line with "WARC/1.".
                seen_ = (seen_ + char(bytes[i])).substr(seen_.size() >= 8 ? 1 : 0);
                ++i;
                if (seen_.size() == 8 && seen_.compare(1, 7, "WARC/1.") == 0 && (seen_[0] == '\n')) {
                    record_ = WarcRecord();
                    // i is already past the dot, so the record began seven bytes back. Those seven
                    // are put into line_ by hand, because Head will only append the rest of the
                    // version line.
                    record_.offset = recordOffset_ = offset + i - 7;
                    line_ = "WARC/1.";
                    state_ = Head;
                }
                break;
            }
        }
    }

    // The stream ends (a gzip member, or the file).
    void end(bool cut)
    {
        // The block is complete by now, so a record is delivered even if its closing line ends are
        // missing or cut short.
        if (state_ == Trailer)
            deliver();
        else if (state_ == Head && !(line_.empty() && record_.headers.empty() && !started_))
            fault(cut ? "the archive ends inside it" : "its headers do not end");
        else if (state_ == Block)
            fault(cut ? "the archive ends inside it" : "its Content-Length is more than the record holds");
        // This also ends a search left by fault(): the next member starts with a new record.
        // Ending while lost reports nothing more, as the fault was told when it occurred.
        state_ = Between;
        started_ = false;
    }

    // Forgets a record cut by damage to its gzip member.
    void drop() { state_ = Between, started_ = false; }

private:
    enum State { Between, Head, Block, Trailer, Lost };

    // Takes one whole line: first the version, then the headers, and at the blank line decides how
    // the block is read. line_ must be empty again on each way out that stays in Head, since the
    // next line is appended to it.
    void headerLine()
    {
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        if (!started_) {
            started_ = true;
            if (line_.compare(0, 7, "WARC/1.") != 0) return fault("no WARC record here");
            line_.clear();
            return;
        }
        if (!line_.empty()) {
            const size_t colon = line_.find(':');
            if (colon == std::string::npos) return fault("a header without a name");
            record_.headers.emplace_back(line_.substr(0, colon), trim(line_.substr(colon + 1)));
            line_.clear();
            return;
        }
        const std::string length = record_.header("Content-Length");
        char* end = nullptr;
        const unsigned long long n = std::strtoull(length.c_str(), &end, 10);
        // Digits must fill the whole value: "12x" leaves end at the x and is refused.
        if (length.empty() || *end) return fault("no Content-Length");
        record_.blockSize = left_ = n;
        // Asked only now, when the headers and the block size are set; the block itself is still
        // empty.
        hold_ = reader_.wanted(record_);
        // The limit holds only for blocks kept in memory; an unwanted one of a larger size is
        // passed over.
        if (hold_ && n > MostHeldBlock) return fault("too large to hold");
        // An empty block skips the Block state, which leaves only after taking bytes.
        state_ = left_ ? Block : Trailer;
        trailer_ = 0;
    }

    void deliver()
    {
        // Unwanted records are handed over too, with an empty block.
        reader_.record(record_);
        record_ = WarcRecord();
        state_ = Between;
        started_ = false;
    }

    void fault(const char* why)
    {
        reader_.bad(recordOffset_, why);
        record_ = WarcRecord();
        started_ = false;
        state_ = Lost;
        // As if a line had just ended, so that a record starting at the very next byte is
        // recognised.
        seen_ = "\n";
    }

    const WarcReader& reader_;
    State state_ = Between;
    bool started_ = false, hold_ = false;
    WarcRecord record_;
    std::string line_, seen_;
    uint64_t left_ = 0, recordOffset_ = 0;
    int trailer_ = 0;
};

bool readAll(int fd, std::string& out)
{
    struct stat st;
    // Only saves reallocations; a pipe, which has no size to go by, is read just the same.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) out.reserve(size_t(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        out.append(buffer, size_t(got));
    }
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
        // Output is kept even from the call that fails; the result below tells whether it is
        // whole.
        out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
    } while (result == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
    inflateEnd(&z);
    // Input that runs out early ends the loop with another result, so a cut stream counts as
    // damage. Bytes after the end of the stream are ignored.
    return result == Z_STREAM_END;
}

}  // namespace

std::string WarcRecord::header(const char* name) const
{
    // The first header of that name wins, whatever its case. A missing header and an empty one
    // look the same to the caller.
    for (const auto& [n, v] : headers)
        if (strcasecmp(n.c_str(), name) == 0) return v;
    return "";
}

// False only when the file cannot be read; damage inside it goes to the reader's bad() and the
// result is still true.
bool readWarc(int fd, const WarcReader& reader)
{
    // The file whole: its members are inflated one by one below, and a
    // damaged member's successor is looked for from the damaged one's start.
    std::string file;
    if (!readAll(fd, file)) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    const bool gzip = file.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    if (!gzip) {
        RecordParser parser(reader);
        parser.feed(bytes, file.size(), 0);
        parser.end(true);
        return true;
    }
    RecordParser parser(reader);
    z_stream z = {};
    // 15 is the largest window, and 16 more makes zlib accept the gzip wrapper only.
    inflateInit2(&z, 15 + 16);
    unsigned char out[1 << 16];
    size_t member = 0;
    while (member < file.size()) {
        // Readies the same inflater for another member without allocating it anew.
        inflateReset(&z);
        z.next_in = const_cast<Bytef*>(bytes + member);
        z.avail_in = uInt(file.size() - member);
        int result = Z_OK;
        while (result == Z_OK) {
            z.next_out = out;
            z.avail_out = sizeof out;
            result = inflate(&z, Z_NO_FLUSH);
            if (result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR)
                parser.feed(out, sizeof out - z.avail_out, member);
            if (result == Z_BUF_ERROR && z.avail_in == 0) break;
            if (result == Z_BUF_ERROR) result = Z_OK;
        }
        // zlib stops right behind the member's trailer, so after a clean end this is where the
        // next member starts.
        const size_t after = size_t(reinterpret_cast<const unsigned char*>(z.next_in) - bytes);
        if (result == Z_STREAM_END) {
            parser.end(false);
            member = after;
            continue;
        }
        // No input left and no end of stream: the file stops within this member, so there is no
        // later one to look for.
        if (z.avail_in == 0) {
            reader.bad(member, "the archive ends inside its gzip member");
            parser.drop();
            break;
        }
        // Damaged: the next member is the next gzip header after this one's start.
        reader.bad(member, "its gzip member is damaged");
        parser.drop();
        size_t next = member + 1;
        // Begins one byte after the damaged header, so every round makes progress. Three bytes are
        // compared, the third being gzip's deflate method, to get fewer chance matches in
        // compressed data.
        while (next + 2 < file.size() && !(bytes[next] == 0x1F && bytes[next + 1] == 0x8B && bytes[next + 2] == 8))
            ++next;
        member = next + 2 < file.size() ? next : file.size();
    }
    inflateEnd(&z);
    return true;
}

bool mayBeDocument(const WarcRecord& record)
{
    const std::string type = lower(record.header("WARC-Type"));
    return type == "response" || type == "resource";
}

Capture captureOf(const WarcRecord& record)
{
    Capture c;
    std::string uri = record.header("WARC-Target-URI");
    // Some writers put the URI in angle brackets, which are not part of it.
    if (uri.size() >= 2 && uri.front() == '<' && uri.back() == '>') uri = uri.substr(1, uri.size() - 2);
    c.uri = uri;
    c.date = record.header("WARC-Date");
    c.id = record.header("WARC-Record-ID");
    std::string path = uri.substr(0, uri.find_first_of("?#"));
    // The query and fragment are cut off first, so a path ending in "a.PRZ?x=1" counts. The length
    // test also keeps compare() from starting before the string.
    const bool prz = lower(path).size() > 4 && lower(path).compare(path.size() - 4, 4, ".prz") == 0;
    auto servedAsDocument = [](const std::string& type) {
        return lower(trim(type.substr(0, type.find(';')))) == "plugin/prz";
    };
    // A resource has no HTTP message around it: its block is the payload as it stands, and its
    // type comes from the record's own header.
    if (lower(record.header("WARC-Type")) == "resource") {
        c.document = prz || servedAsDocument(record.header("Content-Type"));
        c.payload = record.block;
        return c;
    }
    // A response: the HTTP message, whose body is the payload.
    const size_t headEnd = record.block.find("\r\n\r\n");
    // Without the headers there is neither status nor type to go by, so the name alone decides.
    if (headEnd == std::string::npos) {
        c.document = prz;
        c.fault = "its HTTP message has no end of headers";
        return c;
    }
    std::string contentType, transfer, encoding;
    int status = 0;
    size_t at = 0;
    for (bool first = true; at < headEnd; first = false) {
        size_t end = record.block.find("\r\n", at);
        if (end == std::string::npos || end > headEnd) end = headEnd;
        const std::string line = record.block.substr(at, end - at);
        at = end + 2;
        if (first) {
            const size_t space = line.find(' ');
            // The number after the first space: "HTTP/1.1 200 OK" gives 200. A line without a
            // space gives 0, which is no success and so no document.
            status = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = lower(trim(line.substr(0, colon))), value = trim(line.substr(colon + 1));
        // When a header is repeated, the last one counts.
        if (name == "content-type") contentType = value;
        if (name == "transfer-encoding") transfer = lower(value);
        if (name == "content-encoding") encoding = lower(value);
    }
    c.document = status >= 200 && status < 300 && (prz || servedAsDocument(contentType));
    // Not a document: returned without payload or fault, and its body is not decoded.
    if (!c.document) return c;
    std::string body = record.block.substr(headEnd + 4);
    // Chunks come off before the compression, because the chunking was put around the compressed
    // bytes.
    if (transfer.find("chunked") != std::string::npos) {
        std::string joined;
        size_t p = 0;
        for (;;) {
            const size_t lineEnd = body.find("\r\n", p);
            if (lineEnd == std::string::npos) {
                c.fault = "its chunked HTTP body is cut";
                return c;
            }
            char* end = nullptr;
            // The size is hexadecimal, and reading stops at a semicolon or the line's end: "1a;x"
            // is 26.
            const unsigned long long n = std::strtoull(body.c_str() + p, &end, 16);
            if (end == body.c_str() + p) {
                c.fault = "its chunked HTTP body is damaged";
                return c;
            }
            // The zero chunk ends the body; trailer fields after it are not read.
            if (n == 0) break;
            if (lineEnd + 2 + n > body.size()) {
                c.fault = "its chunked HTTP body is cut";
                return c;
            }
            joined.append(body, lineEnd + 2, size_t(n));
            // Over the size line, the data and the line end behind it: with "4", CR LF, "abcd", CR
            // LF, lineEnd is 1 and the next size is at 1 + 2 + 4 + 2 = 9.
            p = lineEnd + 2 + size_t(n) + 2;
        }
        body = std::move(joined);
    }
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate") {
        std::string inflated;
        // For deflate, 32 lets zlib detect a zlib or a gzip header by itself; the gzip names
        // accept gzip only.
        if (!inflateWhole(body, inflated, encoding == "deflate" ? 15 + 32 : 15 + 16)) {
            c.fault = "its HTTP body's " + encoding + " encoding is damaged";
            return c;
        }
        body = std::move(inflated);
    } else if (!encoding.empty() && encoding != "identity") {
        // An encoding unknown here is a fault, so that still encoded bytes are not passed on as a
        // document.
        c.fault = "its HTTP body's content encoding " + encoding + " is not one this reads";
        return c;
    }
    c.payload = std::move(body);
    return c;
}

}  // namespace prz::convert
