// Converter-internal: what both directions of the conversion share. The
// byte classes are the engine's (engine/word_scan.h); the numbers' order and
// the guard blank are the converter's own rules.
#pragma once

#include "convert/tables.h"
#include "engine/word_scan.h"

namespace prz::convert {

// The blank written after a Latin word that ends in a digit and holds a
// letter: the plug-in draws such a word with the Persian font, whose letters
// stand at most Latin codes, unless a blank follows. It stands for nothing.
constexpr unsigned char GuardBlank = 0x20;

inline bool isAsciiDigit(unsigned char b)
{
    return b >= '0' && b <= '9';
}

inline bool isAsciiLetter(unsigned char b)
{
    return (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
}

inline bool isPersianByte(unsigned char b)
{
    return scan::byteTables.role[b] == scan::PersianScript;
}

// Reverses every number inside a Persian word of bytes[0, size), in place:
// a Persian word is shown reversed, so a number in it is stored reversed to
// read left to right. Its own inverse. A number is a run of digits with
// single signs between two of them.
inline void putNumbersInOrder(unsigned char* bytes, size_t size)
{
    auto digit = [&](size_t k) { return (tables::byteFlags[bytes[k]] & tables::DigitByte) != 0; };
    for (size_t i = 0; i < size;) {
        if (!digit(i)) {
            ++i;
            continue;
        }
        // A digit byte is a Persian byte, so a number never leaves its word.
        size_t j = i + 1;
        while (j < size && (digit(j) || ((tables::byteFlags[bytes[j]] & tables::NumberSignByte) && j + 1 < size &&
                                         digit(j + 1) && digit(j - 1))))
            ++j;
        for (size_t a = i, b = j - 1; a < b; ++a, --b) {
            const unsigned char t = bytes[a];
            bytes[a] = bytes[b];
            bytes[b] = t;
        }
        i = j;
    }
}

}  // namespace prz::convert
