// The document encoding: documents to Unicode text and Unicode text to
// documents, by the rules of convert/encoding.txt. Freestanding like the
// engine: no allocation and no C library, every operation works in buffers
// the caller hands in, so that the WebAssembly build reads documents with
// the same code as prz-convert.
#pragma once

#include <cstdint>
#include <cstring>

namespace prz::convert {

// What becomes of what cannot be converted.
enum class Unconvertible : uint8_t { Refuse, Drop, Replace };

constexpr char32_t ReplacementCharacter = 0xFFFD;  // --to-utf8 --replace
constexpr unsigned char ReplacementByte = '?';     // text to a document, --replace

// ---- Document to text ----------------------------------------------------

// Where decoding stopped at a byte that stands for nothing (Refuse only).
struct DecodeFault {
    bool found;
    unsigned char byte;
    uint32_t line, column;  // from 1; a column per character read, heh-hamza one
};

struct Decoded {
    size_t textLength;      // code points written to text
    size_t documentLength;  // bytes before the first NUL: the text ends there
    DecodeFault fault;
};

// The text of a document in reading order.
//   document (in)  size bytes
//   work     (out) size bytes: the document up to its NUL with every number
//                  put in reading order (a Persian word stores its numbers
//                  reversed)
//   text     (out) at least size code points
//   pieceEnd (out) null, or size entries: the text of work[i] is
//                  text[i ? pieceEnd[i - 1] : 0, pieceEnd[i]); the heh of a
//                  heh-hamza pair holds the pair's text, the hamza none
// Refuse stops at the first byte that stands for nothing and says where.
Decoded decodeDocument(const unsigned char* document, size_t size, Unconvertible mode, unsigned char* work,
                       char32_t* text, uint32_t* pieceEnd);

// ---- Text to document ----------------------------------------------------

// A character of the text that the document does not hold as itself.
enum class ChangeKind : uint8_t {
    Respelled,   // written as other text (written)
    LeftOut,     // left out
    Unwritable,  // no byte for it: refused, left out (written empty) or '?' (written "?")
    Shared,      // written as its byte, which the plug-in draws as drawnAs's letter
};

struct Change {
    ChangeKind kind;
    bool early;  // found while reading characters, before any is written: told first
    char32_t character;
    const char32_t* written;  // the text it is written as (for Unwritable: under Drop or Replace)
    uint8_t writtenLength;
    unsigned char drawnAs;  // Shared: the byte whose glyph the plug-in shows
    uint32_t line, column;
};

// Called for every occurrence of a change, in the order of the text.
struct ChangeSink {
    void (*note)(void* context, const Change& change);
    void* context;
};

// One character of a line as the encoder holds it until the line ends.
struct Token {
    uint8_t kind;  // Persian, Latin, sign, blank (convert/encode.cpp)
    unsigned char byte;
    uint8_t next;  // while resolving: the kind of the nearest letter from here on
};

// The most tokens one character of the text makes (an unfolded ligature).
constexpr size_t MaxTokensPerCharacter = 40;
// The most bytes a line of count tokens makes, its line break included.
constexpr size_t lineBytesAtMost(size_t count)
{
    return 2 * count + 1;
}

// Text to a document, one line at a time: put each character of the line,
// then end the line, which writes its bytes. A line's bytes depend on the
// whole line (which side a sign takes, the blanks between words), and on
// nothing before or after it.
struct LineEncoder {
    Unconvertible mode;
    ChangeSink changes;
    Token* tokens;  // (in) room for the line: the caller grows it (see roomNeeded)
    size_t capacity;
    size_t count;   // tokens held
    bool refused;   // a character without a byte under Refuse: nothing is to be written
    char32_t held;  // the last character, which a combining mark may yet compose with
    bool holding;
    uint32_t heldLine, heldColumn;
    uint32_t line, column;  // the position of the last character put, from 1
};

LineEncoder lineEncoder(Unconvertible mode, ChangeSink changes, Token* tokens, size_t capacity);

// Whether the tokens need room for one more character: call before each put
// and grow tokens (copying the count held) while it says so.
inline bool roomNeeded(const LineEncoder& e)
{
    return e.capacity - e.count < MaxTokensPerCharacter + 1;
}

// Puts the next character of the line (not a line break).
//   c (in) a code point; U+000D and U+000A are line ends, for endLine
void putCharacter(LineEncoder& e, char32_t c);

// Ends the line and writes its bytes, and 0x0A when a line break ended it.
//   out (out) at least lineBytesAtMost(e.count + 1) bytes
// Returns the count of bytes written. The encoder is ready for the next line.
size_t endLine(LineEncoder& e, bool lineBreak, unsigned char* out);

// The document bytes the line holds so far, at least (a guard blank may come).
inline size_t lineBytesSoFar(const LineEncoder& e)
{
    return e.count + (e.holding ? 1 : 0);
}

// ---- Input encodings -----------------------------------------------------

enum class TextEncoding : uint8_t { Utf8, Utf16LittleEndian, Utf16BigEndian, Windows1256, Iso8859_6 };

// The code point of a byte above ASCII in a single-byte encoding; 0 for none.
char32_t codePageCharacter(TextEncoding encoding, unsigned char byte);

// Reads one character of UTF-8 from bytes[at] on: its code point, and how
// many bytes it took; 0 when the bytes there are no UTF-8 (or incomplete:
// then bytes run out before it ends). UTF-8 as Unicode defines it: no
// overlong forms, no surrogates, nothing above U+10FFFF.
struct Utf8Read {
    char32_t character;
    uint32_t length;  // 0: not UTF-8
};
inline Utf8Read readUtf8(const unsigned char* bytes, size_t size, size_t at)
{
    const unsigned char lead = bytes[at];
    if (lead < 0x80) return {lead, 1};
    uint32_t length;
    char32_t c, least;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, c = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, c = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, c = lead & 0x07, least = 0x10000;
    else
        return {0, 0};
    if (size - at < length) return {0, 0};
    for (uint32_t k = 1; k < length; ++k) {
        if ((bytes[at + k] & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (bytes[at + k] & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
    return {c, length};
}

// Writes a code point as UTF-8: the count of bytes (at most 4).
inline uint32_t writeUtf8(char32_t c, unsigned char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace prz::convert
