// Web archives (WARC 1.0 and 1.1, as gzip members or plain): every record
// read as it comes, the captured documents among them converted to text.
// Our own small reader over zlib: no WARC library is packaged for C++, and
// a record needs no more than its headers, its block and, for a response,
// the HTTP message in it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace prz::convert {

// One record: its WARC headers (names as written) and what of its block is held.
struct WarcRecord {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string block;       // as much of it as hold() asked for
    uint64_t offset = 0;     // where it starts in the file (of its gzip member, for a compressed one)
    uint64_t blockSize = 0;  // its Content-Length
    std::string header(const char* name) const;  // "" when it has none
};

// How much of a record's block the reader holds.
enum class Hold : uint8_t {
    Nothing,  // passed over as it comes
    More,     // the next bytes too, then asked again
    Whole,
};

// Reads an archive as it comes, holding no more than a record's headers
// and the blocks asked for: calls hold(record) once its headers are read
// and again for as long as it says More (record.block the block so far),
// record(record) for every whole record held Whole, and bad(offset, why)
// for what is not a record, which is skipped: in a gzip member the rest of
// the member up to the next line that starts a record; in a plain archive,
// from the first line in what it took that starts a record (read again
// there: a record whose length runs long swallows the next one's headers),
// else from where it went wrong on. False when the file cannot be read at
// all (errno).
struct WarcReader {
    std::function<Hold(const WarcRecord&)> hold;
    std::function<void(const WarcRecord&)> record;
    std::function<void(uint64_t offset, const std::string& why)> bad;
};
bool readWarc(int fd, const WarcReader& reader);

// A captured document: the payload of a response (its HTTP body, chunks
// joined and content encoding undone) or of a resource record, when it was
// served as plugin/prz or its target URI ends in .prz.
struct Capture {
    bool document = false;
    std::string uri, date, id, payload;
    std::string fault;  // why a document's payload could not be had
};
// How much of a record to hold for its document: a resource record's or a
// response's that is one whole, a response's HTTP headers until they tell.
Hold documentHold(const WarcRecord& record);
Capture captureOf(const WarcRecord& record);

// prz-convert --warc: every document of the archives, as WARC conversion
// records or JSON lines, to output ("" standard output). The exit status.
int convertArchives(const std::vector<std::string>& archives, const std::string& output, bool jsonl, bool outputClosed);

}  // namespace prz::convert
