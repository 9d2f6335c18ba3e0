// The converter's tables, made by convert/make_tables.py from
// convert/encoding.txt and Unicode's facts (encoding_tables.cpp in the build
// tree), and the look-ups over them. Constant data.
#pragma once

#include <cstdint>

namespace prz::convert::tables {

// What a character is to the encoder.
enum RuleKind : uint8_t {
    Unwritable = 0,  // no byte: refused, left out or written as '?'
    Latin,           // an ASCII letter or digit
    Neutral,         // an ASCII sign or control character: takes the side of its neighbours
    Space,           // the blank
    LineBreak,       // U+000A
    Persian,         // written as bytes[0]
    Substitute,      // written as bytes[0..1] (0 ends), reads back as text: reported
    Shared,          // written as bytes[0], which the plug-in draws as bytes[1]: reported
    Respelled,       // read as text (blanks, unfolded forms, typographic signs): reported
    LeftOut,         // left out: reported
};
constexpr uint8_t CombiningFlag = 0x80;  // or-ed into kind: a combining mark
constexpr uint8_t KindMask = 0x7F;

struct CharRule {
    uint8_t kind;  // RuleKind, with CombiningFlag
    unsigned char bytes[2];
    uint8_t textLength;  // text: ruleText[text .. text + textLength)
    uint16_t text;
};
struct FarRule {
    char32_t character;
    CharRule rule;
};
struct Composition {
    char32_t previous, mark, composite;
};
struct CharRange {
    char32_t first, last;
};

constexpr char32_t DirectRules = 0x800;  // characters below have a rule each in directRules
extern const CharRule directRules[DirectRules];
extern const FarRule farRules[];  // by character
extern const uint32_t farRuleCount;
extern const char32_t ruleText[];
extern const Composition compositions[];  // by previous character, then mark
extern const uint32_t compositionCount;
extern const CharRange farCombining[];  // the combining marks from DirectRules up
extern const uint32_t farCombiningCount;

// What each document byte reads as; 0 for none (and for NUL, which ends the text).
extern const char32_t byteText[256];
enum ByteFlag : uint8_t { DigitByte = 1, NumberSignByte = 2 };
extern const uint8_t byteFlags[256];
// Two bytes that read as one text: heh and hamza, read as heh with hamza above.
extern const unsigned char pair[2];
extern const char32_t pairText[2];
// The Persian byte of an ASCII sign that goes with Persian text; 0 for none.
extern const unsigned char persianSign[128];

// The input code pages above ASCII, by byte - 0x80; 0 for a byte not in the encoding.
extern const char32_t windows1256[128];
extern const char32_t iso8859_6[128];

// The index of the first of the sorted items[0, count) that before(item)
// does not hold for (count when it holds for all): a binary search.
template <typename T, typename Before>
inline uint32_t firstNotBefore(const T* items, uint32_t count, Before before)
{
    uint32_t low = 0, high = count;
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        if (before(items[mid]))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

inline const CharRule& ruleOf(char32_t c)
{
    static constexpr CharRule none = {};
    if (c < DirectRules) return directRules[c];
    const uint32_t k = firstNotBefore(farRules, farRuleCount, [c](const FarRule& r) { return r.character < c; });
    return k < farRuleCount && farRules[k].character == c ? farRules[k].rule : none;
}

inline bool isCombining(char32_t c)
{
    if (c < DirectRules) return (directRules[c].kind & CombiningFlag) != 0;
    const uint32_t k = firstNotBefore(farCombining, farCombiningCount, [c](const CharRange& r) { return r.last < c; });
    return k < farCombiningCount && farCombining[k].first <= c;
}

// The one character that previous and mark compose to; 0 for none.
inline char32_t composed(char32_t previous, char32_t mark)
{
    const uint32_t k = firstNotBefore(compositions, compositionCount, [&](const Composition& m) {
        return m.previous < previous || (m.previous == previous && m.mark < mark);
    });
    const bool found = k < compositionCount && compositions[k].previous == previous && compositions[k].mark == mark;
    return found ? compositions[k].composite : 0;
}

}  // namespace prz::convert::tables
