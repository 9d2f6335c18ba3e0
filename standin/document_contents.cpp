/*
 * Sorts a byte string into binary data, UTF-8 text or anything else. Binary is decided first, so
 * valid UTF-8 with a NUL in it still counts as binary; only then is the string walked sequence by
 * sequence.
 */
#include "standin/document_contents.h"

#include <cstddef>

namespace standin {
namespace {

bool isControl(unsigned char b)
{
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r') || b == 0x7F;
}

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at bytes[at] (no overlong
// forms, no surrogates, nothing past U+10FFFF); 0 if there is none.
size_t sequenceAt(const std::string& bytes, size_t at)
{
    const unsigned char b = static_cast<unsigned char>(bytes[at]);
    if (b < 0x80) return 1;
    struct Lead {
        unsigned char first, last;  // lead bytes
        size_t length;
        unsigned char secondMin, secondMax;  // what the byte after such a lead may be
    };
    // The narrower second-byte ranges shut out overlong forms (after E0 and F0), surrogates (after
    // ED) and values past U+10FFFF (after F4). Bytes such as C0 or F5 match no row and end in the
    // final return 0.
    static const Lead leads[] = {
        {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
        {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
        {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
    };
    for (const Lead& lead : leads) {
        if (b < lead.first || b > lead.last) continue;
        // A sequence cut off by the end of the string is malformed; this check also keeps the
        // reads below in bounds.
        if (at + lead.length > bytes.size()) return 0;
        const unsigned char second = static_cast<unsigned char>(bytes[at + 1]);
        if (second < lead.secondMin || second > lead.secondMax) return 0;
        for (size_t i = 2; i < lead.length; ++i)
            if (!isContinuation(static_cast<unsigned char>(bytes[at + i]))) return 0;
        return lead.length;
    }
    return 0;
}

bool isUtf8Text(const std::string& bytes)
{
    bool multiByte = false;
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = sequenceAt(bytes, at);
        if (length == 0) return false;
        // Pure ASCII is valid UTF-8 too but needs no converting, so one longer sequence is
        // required.
        multiByte |= length > 1;
        at += length;
    }
    return multiByte;
}

}  // namespace

Contents contentsOf(const std::string& bytes)
{
    size_t controls = 0;
    for (const char c : bytes) {
        if (c == 0) return Contents::Binary;
        controls += isControl(static_cast<unsigned char>(c));
    }
    // One control byte in 16 still passes (16 > 16 is false), one in 15 does not. An empty string
    // passes and ends as Document.
    if (controls * 16 > bytes.size()) return Contents::Binary;
    return isUtf8Text(bytes) ? Contents::Utf8Text : Contents::Document;
}

}  // namespace standin
