// Every character's Unicode name, and whether it prints, for the
// converter's messages ("U+1F600 GRINNING FACE"). The tables are made by
// convert/make_tables.py --names (unicode_names_table.cpp in the build tree).
#pragma once

#include <cstdint>
#include <string>

namespace prz::convert::names {

struct NameAt {
    char32_t character;
    uint32_t offset;  // into nameText, NUL-terminated
};
// Names that are a prefix and the code point in hex, over a range.
struct NumberedNames {
    char32_t first, last;
    const char* prefix;
};
struct CodeRange {
    char32_t first, last;
};

extern const char nameText[];
extern const NameAt namesAt[];  // by character
extern const uint32_t nameCount;
extern const NumberedNames numberedNames[];
extern const uint32_t numberedCount;
// The short names of a Hangul syllable's parts.
extern const char* const hangulLeading[19];
extern const char* const hangulVowel[21];
extern const char* const hangulTrailing[28];
extern const CodeRange notPrintable[];  // by first; what Python's str.isprintable() refuses
extern const uint32_t notPrintableCount;

// The character's name; empty for a character without one.
std::string nameOf(char32_t c);

// Whether the character shows as itself in a message.
bool printable(char32_t c);

}  // namespace prz::convert::names
