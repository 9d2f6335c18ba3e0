// One conversion as prz-convert makes it: text read as it comes (a line at
// a time, refused as soon as the document passes what the plug-in reads) to
// a document, or a document to text; what to tell, and the exit status.
#pragma once

#include "convert/convert.h"
#include "engine/engine.h"

#include <functional>
#include <string>
#include <vector>

namespace prz::convert {

// Exit statuses.
enum Status : int { Done = 0, Refused = 1, Usage = 2, FileFailed = 3, TooLong = 4 };

constexpr size_t MaxDocument = size_t(prz::MaxDocumentBytes);  // the plug-in reads no more
constexpr size_t MaxWord = size_t(prz::MaxWordLength);         // longer words lose bytes in the plug-in

// Reads up to size bytes into bytes: the count, 0 at the end, -1 on a
// failure (errno tells).
using Source = std::function<long(unsigned char* bytes, size_t size)>;

struct TextOptions {
    Unconvertible mode = Unconvertible::Refuse;
    TextEncoding encoding = TextEncoding::Utf8;
    bool utf16 = false;  // -f utf-16: the byte-order mark says which
    bool allowLong = false;
    bool split = false;
};

struct Outcome {
    int status = Done;
    std::vector<std::string> messages;  // each told as "prz-convert: NAME: message"
    std::vector<std::string> parts;     // what to write: one document, or --split's parts, or the text
    int readError = 0;                  // errno of a failed read (status FileFailed)
};

Outcome textToDocument(const Source& source, const TextOptions& options);

// Cuts a document at word boundaries (line ends first, then separators)
// into parts of at most MaxDocument bytes.
std::vector<std::string> splitDocument(const std::string& document);

struct DocumentOptions {
    Unconvertible mode = Unconvertible::Refuse;
    bool utf16 = false;     // -t utf-16: little-endian, with its byte-order mark
    bool roundTrip = true;  // tell which bytes would not come back from the text
};

// A document to text. Also tells what makes it look like no document, and
// which of its bytes would not come back as they are from its text.
Outcome documentToText(const std::string& document, const DocumentOptions& options);

// Warnings of what looks like no document: empty when it looks like one.
std::string notADocument(const std::string& data);

}  // namespace prz::convert
