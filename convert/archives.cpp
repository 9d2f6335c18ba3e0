// prz-convert --warc: the documents of web archives as WARC conversion
// records (each its own gzip member) or JSON lines.
#include "convert/conversion.h"
#include "convert/files.h"
#include "convert/warc.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace prz::convert {
namespace {

// Bytes from 0x80 on go out unescaped, so UTF-8 stays UTF-8. The loop reads unsigned char because
// a signed one could make those bytes negative, and they would then pass the test for less than
// 0x20.
std::string json(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            out += '\\', out += char(c);
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// A record ID of our own for the conversion of a record, the same every run:
// a UUID (version 8, of our own making) from two hashes of the original's ID.
std::string conversionId(const std::string& original)
{
    uint64_t a = 0xcbf29ce484222325u, b = 0x84222325cbf29ce4u;
    for (unsigned char c : original + " conversion") {
        a = (a ^ c) * 0x100000001b3u;
        b = (b ^ c) * 0x100000001b3u + 0x9e3779b97f4a7c15u;
    }
    char id[64];
    // The 8 before %03x is the UUID's version. 0x8000 with the mask 0x3FFF sets the two variant
    // bits to 10, so the fourth group begins with 8, 9, a or b. The whole takes 47 characters and
    // a NUL.
    std::snprintf(id, sizeof id, "<urn:uuid:%08x-%04x-8%03x-%04x-%012llx>", unsigned(a >> 32),
                  unsigned(a >> 16) & 0xFFFF, unsigned(a) & 0xFFF, 0x8000 | (unsigned(b >> 48) & 0x3FFF),
                  (unsigned long long)(b & 0xFFFFFFFFFFFFu));
    return id;
}

std::string gzipMember(const std::string& data)
{
    z_stream z = {};
    // 15 is the largest window; the 16 added to it asks zlib for a gzip header and trailer instead
    // of its own.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case for this size, so one deflate call with Z_FINISH has room
    // for everything; the string is cut to total_out afterwards.
    std::string out(deflateBound(&z, uLong(data.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

// Reads the archives one after another and hands each converted record to put. An archive that
// cannot be opened or read makes the status FileFailed but does not stop the others; a skipped
// record is told of and leaves the status alone.
int convertArchives(const std::vector<std::string>& archives, const std::string& output, bool jsonl, bool outputClosed)
{
    const bool toStdout = output.empty() || output == "-";
    if (toStdout && outputClosed) {
        std::fprintf(stderr, "prz-convert: <stdout>: cannot write: closed\n");
        return FileFailed;
    }
    int status = Done;
    std::string written;
    // Once this is set, put drops whatever follows, so a broken standard output is told of once.
    int writeError = 0;
    // Standard output takes what is converted as it comes; a file is whole or not at all.
    auto put = [&](const std::string& bytes) {
        if (!toStdout) {
            written += bytes;
        } else if (!writeError && !writeStandardOutput(bytes, writeError)) {
            std::fprintf(stderr, "prz-convert: <stdout>: %s\n", fileFailure(writeError, true).c_str());
        }
    };
    for (const std::string& archive : archives) {
        const bool stdinArchive = archive == "-";
        const std::string name = stdinArchive ? "<stdin>" : archive;
        OpenFile file;
        file.fd = stdinArchive ? 0 : open(archive.c_str(), O_RDONLY | O_CLOEXEC);
        if (file.fd < 0) {
            std::fprintf(stderr, "prz-convert: %s: %s\n", name.c_str(), fileFailure(errno, false).c_str());
            status = FileFailed;
            continue;
        }
        WarcReader reader;
        reader.wanted = mayBeDocument;
        reader.bad = [&](uint64_t offset, const std::string& why) {
            std::fprintf(stderr, "prz-convert: %s: the record at byte %llu: %s; skipped\n", name.c_str(),
                         (unsigned long long)offset, why.c_str());
        };
        reader.record = [&](const WarcRecord& record) {
            if (!mayBeDocument(record)) return;
            const Capture c = captureOf(record);
            // What is no document is passed over in silence, before its fault is looked at; a
            // fault is told only for a document.
            if (!c.document) return;
            if (!c.fault.empty()) {
                std::fprintf(stderr, "prz-convert: %s: the record at byte %llu (%s): %s; skipped\n", name.c_str(),
                             (unsigned long long)record.offset, c.uri.c_str(), c.fault.c_str());
                return;
            }
            // An archive's documents are read, not written back: no round trip to tell of.
            const Outcome o = documentToText(c.payload, {Unconvertible::Replace, false, false});
            // Under Replace no byte is refused, so the text is there as the one part.
            const std::string& text = o.parts[0];
            if (jsonl) {
                std::string reports;
                // In JSON lines the messages travel with their document; the WARC form does not
                // carry them.
                for (const std::string& m : o.messages) reports += (reports.empty() ? "" : ", ") + json(m);
                put("{\"uri\": " + json(c.uri) + ", \"date\": " + json(c.date) + ", \"record\": " + json(c.id) +
                    ", \"text\": " + json(text) + ", \"reports\": [" + reports + "]}\n");
                return;
            }
            // Content-Length counts the bytes of the text alone. The two line ends that close a
            // WARC record follow the text and are not counted.
            std::string head =
                "WARC/1.1\r\nWARC-Type: conversion\r\nWARC-Record-ID: " + conversionId(c.id) +
                "\r\nWARC-Date: " + c.date + "\r\nWARC-Refers-To: " + c.id + "\r\nWARC-Target-URI: " + c.uri +
                "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(text.size()) +
                "\r\n\r\n";
            put(gzipMember(head + text + "\r\n\r\n"));
        };
        if (!readWarc(file.fd, reader)) {
            std::fprintf(stderr, "prz-convert: %s: %s\n", name.c_str(), fileFailure(errno, false).c_str());
            status = FileFailed;
        }
    }
    if (writeError) return FileFailed;
    if (!toStdout) {
        WriteFailure failure;
        // Reached even when an archive failed: what was converted is still written, and the status
        // returned stays FileFailed.
        if (!writeFiles({{output, written}}, failure)) {
            std::fprintf(stderr, "prz-convert: %s: %s\n", failure.path.c_str(),
                         fileFailure(failure.error, true).c_str());
            return FileFailed;
        }
    }
    return status;
}

}  // namespace prz::convert
