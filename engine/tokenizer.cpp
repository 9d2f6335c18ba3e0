// nextWord: cuts the document into words of one script each.
//
// Byte classes: 0x00 ends the text, 0x0A and 0x0D each break a line, 0xA0
// separates words, bytes from 0x80 up are Persian, all other bytes (the space
// and the control bytes included) are Latin or, for 0x30..0x39, digits.
//
// The painter runs this over the whole document on every paint, so the bytes
// of a word are taken by one loop with a single table look-up and test per
// byte; what ended the word is looked at once, after the loop.
#include "engine/engine.h"

namespace prz {
namespace {

// What a byte does to the word being read: continues a word of its script
// (the two script bits), or ends every word (0).
enum ByteRole : uint8_t { EndsWord = 0, PersianScript = 1, AsciiScript = 2 };

constexpr uint8_t roleOf(unsigned byte)
{
    if (byte == 0x00 || byte == 0x0A || byte == 0x0D || byte == 0xA0) return EndsWord;
    return byte >= 0x80 ? PersianScript : AsciiScript;
}

struct ByteTables {
    uint8_t role[256];
    WordClass classAfter[256];  // the class of a word whose last byte this is
};

constexpr ByteTables makeTables()
{
    ByteTables t = {};
    for (unsigned b = 0; b < 256; ++b) {
        t.role[b] = roleOf(b);
        t.classAfter[b] = b >= 0x80 ? WordClass::Persian : (b >= '0' && b <= '9') ? WordClass::Digits : WordClass::Latin;
    }
    return t;
}

constexpr ByteTables tables = makeTables();

}  // namespace

WordClass nextWord(unsigned char* word, int16_t& length, const unsigned char* text, int32_t& readPos)
{
    const unsigned char* const start = text + readPos;
    const uint8_t script = tables.role[start[0]];

    // The run of bytes of the first byte's script, at most MaxWordLength of them.
    int count = 0;
    while (count < MaxWordLength && (tables.role[start[count]] & script) != 0) {
        word[count] = start[count];
        ++count;
    }

    // What ends the word: NUL, a change of script and the byte after a full
    // word are left for the next call; a line break or a separator is consumed.
    const unsigned char end = start[count];
    const bool lineBreak = end == 0x0A || end == 0x0D;
    const bool consumed = lineBreak || end == 0xA0;
    readPos += count + consumed;

    WordClass wordClass = count > 0 ? tables.classAfter[word[count - 1]] : WordClass::Empty;
    if (lineBreak && count == 0) {  // an empty line stands as one blank
        word[count++] = ' ';
        wordClass = WordClass::Empty;
    }
    word[count] = 0;
    length = int16_t(lineBreak ? -count : count);
    return wordClass;
}

}  // namespace prz
