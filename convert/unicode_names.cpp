/*
 * Finds a character's name and whether it prints, building the names that follow a pattern and
 * looking the others up by binary search in sorted tables.
 */
#include "convert/unicode_names.h"

#include "convert/tables.h"

#include <cstdio>

namespace prz::convert::names {

std::string nameOf(char32_t c)
{
    constexpr char32_t HangulFirst = 0xAC00, HangulLast = 0xD7A3;
    if (c >= HangulFirst && c <= HangulLast) {
        // Syllables run by leading part, then vowel, then trailing part, so 588 is 21 vowels times
        // 28 trailing parts. U+D55C gives s = 10588: leading 18, vowel 0, trailing 4.
        const uint32_t s = c - HangulFirst;
        return std::string("HANGUL SYLLABLE ") + hangulLeading[s / 588] + hangulVowel[s % 588 / 28] +
               hangulTrailing[s % 28];
    }
    for (uint32_t k = 0; k < numberedCount; ++k) {
        if (c >= numberedNames[k].first && c <= numberedNames[k].last) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%04X", unsigned(c));
            return std::string(numberedNames[k].prefix) + hex;
        }
    }
    const uint32_t k = tables::firstNotBefore(namesAt, nameCount, [c](const NameAt& n) { return n.character < c; });
    return k < nameCount && namesAt[k].character == c ? std::string(nameText + namesAt[k].offset) : "";
}

bool printable(char32_t c)
{
    // The first range ending at c or later is the only one that can hold c, as long as the ranges
    // are sorted and do not overlap.
    const uint32_t k =
        tables::firstNotBefore(notPrintable, notPrintableCount, [c](const CodeRange& r) { return r.last < c; });
    return !(k < notPrintableCount && notPrintable[k].first <= c);
}

}  // namespace prz::convert::names
