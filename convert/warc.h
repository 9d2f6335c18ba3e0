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

// One record: its WARC headers (names as written) and its block.
struct WarcRecord {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string block;       // held only when wanted() said so
    uint64_t offset = 0;     // where it starts in the file (of its gzip member, for a compressed one)
    uint64_t blockSize = 0;  // its Content-Length
    std::string header(const char* name) const;  // "" when it has none
};

// Reads an archive: calls wanted(record) once its headers are read (whether
// its block is to be held), then record(record) for every whole record, and
// bad(offset, why) for what is not one (which is skipped). False when the
// file cannot be read at all (errno).
struct WarcReader {
    std::function<bool(const WarcRecord&)> wanted;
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
bool mayBeDocument(const WarcRecord& record);
Capture captureOf(const WarcRecord& record);

// prz-convert --warc: every document of the archives, as WARC conversion
// records or JSON lines, to output ("" standard output). The exit status.
int convertArchives(const std::vector<std::string>& archives, const std::string& output, bool jsonl, bool outputClosed);

}  // namespace prz::convert
