#include "convert/unicode_names.h"

#include <cstdio>

namespace prz::convert::names {

std::string nameOf(char32_t c)
{
    constexpr char32_t HangulFirst = 0xAC00, HangulLast = 0xD7A3;
    if (c >= HangulFirst && c <= HangulLast) {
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
    uint32_t low = 0, high = nameCount;
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        if (namesAt[mid].character < c)
            low = mid + 1;
        else
            high = mid;
    }
    return low < nameCount && namesAt[low].character == c ? std::string(nameText + namesAt[low].offset) : "";
}

bool printable(char32_t c)
{
    uint32_t low = 0, high = notPrintableCount;
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        if (notPrintable[mid].last < c)
            low = mid + 1;
        else
            high = mid;
    }
    return !(low < notPrintableCount && notPrintable[low].first <= c);
}

}  // namespace prz::convert::names
