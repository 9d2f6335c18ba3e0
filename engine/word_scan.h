// Engine-internal: the scan that cuts one word off the text, shared by
// nextWord (which copies the word out) and the painter (which shapes or
// measures each byte as the scan takes it, so that a word costs one loop).
//
// Byte classes: 0x00 ends the text, 0x0A and 0x0D each break a line, 0xA0
// separates words, bytes from 0x80 up are Persian, all other bytes (the space
// and the control bytes included) are Latin or, for 0x30..0x39, digits.
#pragma once

#include "engine/engine.h"

namespace prz::scan {

// What a byte does to the word being read: continues a word of its script
// (the two script bits), or ends every word (0).
enum ByteRole : uint8_t { EndsWord = 0, PersianScript = 1, AsciiScript = 2 };

// What a byte does to the word it ends: a line break or a separator is
// consumed with the word; NUL and the other bytes are left for the next word.
enum WordEnding : uint8_t { LeftForNext = 0, Consumed = 1, BreaksLine = 2 };

struct ByteTables {
    uint8_t role[256];
    uint8_t ending[256];  // WordEnding bits
    // The class of a word whose last byte this is; Empty for the bytes that
    // end words, which stand first in a word with no bytes.
    WordClass classAfter[256];
};

constexpr ByteTables makeByteTables()
{
    ByteTables t = {};
    for (unsigned b = 0; b < 256; ++b) {
        const bool endsWord = b == 0x00 || b == 0x0A || b == 0x0D || b == 0xA0;
        const bool lineBreak = b == 0x0A || b == 0x0D;
        t.role[b] = endsWord ? EndsWord : b >= 0x80 ? PersianScript : AsciiScript;
        t.ending[b] = lineBreak ? Consumed | BreaksLine : b == 0xA0 ? Consumed : LeftForNext;
        t.classAfter[b] = endsWord                 ? WordClass::Empty
                          : b >= 0x80              ? WordClass::Persian
                          : (b >= '0' && b <= '9') ? WordClass::Digits
                                                   : WordClass::Latin;
    }
    return t;
}

inline constexpr ByteTables byteTables = makeByteTables();

// The script of the word that starts with `byte`; EndsWord for a word with no bytes.
inline uint8_t scriptOf(unsigned char byte)
{
    return byteTables.role[byte];
}

// How a word ended.
struct WordEnd {
    int count;            // bytes in the word, at most MaxWordLength
    bool lineBreak;       // a line break ended it
    WordClass wordClass;  // Empty for a word with no bytes
    // A line break with no word before it: the word stands as one blank.
    bool emptyLine() const { return lineBreak && count == 0; }
};

// Takes the next word from text[readPos] on: the run of bytes of the first
// byte's script, at most MaxWordLength of them, calling
// take(bytes, i, nextInWord) for each byte bytes[i] in turn; nextInWord tells
// whether bytes[i + 1] (always readable) belongs to the word too. A line
// break or a separator after the run is consumed; NUL, a change of script and
// the byte after a full word are left for the next word.
//   text    (in)     the NUL-terminated document; text[readPos] is not NUL
//   readPos (in/out) index of the next byte not yet taken
template <typename Take>
inline WordEnd scanWord(const unsigned char* text, int32_t& readPos, Take&& take)
{
    const unsigned char* const start = text + readPos;
    const uint8_t script = scriptOf(start[0]);

    // One table look-up and test per byte, made one byte ahead so that the
    // taker knows where the word ends: the only data-dependent exit.
    int count = 0;
    for (bool inWord = script != EndsWord; inWord; ++count) {
        inWord = (count + 1 < MaxWordLength) & ((byteTables.role[start[count + 1]] & script) != 0);
        take(start, count, inWord);
    }

    // What ended the word is looked at once, without branches.
    const uint8_t ending = byteTables.ending[start[count]];
    readPos += count + (ending & Consumed);
    // The class of the last byte; of the first, a word end, when there is none.
    const WordClass wordClass = byteTables.classAfter[start[count - (count > 0)]];
    return {count, (ending & BreaksLine) != 0, wordClass};
}

}  // namespace prz::scan
