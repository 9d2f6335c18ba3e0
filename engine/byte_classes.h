// The document's byte classes, as every reader of a document takes them: the
// tokenizer's scan (engine/internal/word_scan.h), the converter, the format
// facts. 0x00 ends the text, 0x0A and 0x0D each break a line, 0xA0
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

}  // namespace prz::scan
