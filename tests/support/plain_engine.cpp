// The plain tokenizer and shaper: see plain_engine.h.
#include "tests/support/plain_engine.h"

#include <cstring>

namespace prz::plain {

// Byte classes: 0x00 ends the text, 0x0A and 0x0D each break a line, 0xA0
// separates words, bytes from 0x80 up are Persian, all other bytes are Latin
// or, for 0x30..0x39, digits.
WordClass nextWord(unsigned char* word, int16_t& length, const unsigned char* text, int32_t& readPos)
{
    WordClass wordClass = WordClass::Empty;
    int16_t count = 0;

    for (;;) {
        const unsigned char byte = text[readPos];
        if (byte == 0x00) {  // end of text: not consumed
            length = count;
            break;
        }
        if (byte == 0x0A || byte == 0x0D) {  // line break: consumed
            ++readPos;
            if (count == 0) {
                word[count++] = ' ';  // an empty line stands as one blank
                length = -1;
            } else {
                length = int16_t(-count);
            }
            break;
        }
        if (byte == 0xA0) {  // word separator: consumed, belongs to no word
            ++readPos;
            length = count;
            break;
        }

        const bool persianByte = byte >= 0x80;
        const bool scriptChanges = persianByte ? (wordClass == WordClass::Latin || wordClass == WordClass::Digits)
                                               : wordClass == WordClass::Persian;
        // A change of script, or a full word, gives the byte back to the next word.
        if (scriptChanges || count == MaxWordLength) {
            length = count;
            break;
        }

        ++readPos;
        word[count++] = byte;
        if (persianByte)
            wordClass = WordClass::Persian;
        else
            wordClass = (byte >= '0' && byte <= '9') ? WordClass::Digits : WordClass::Latin;
    }

    word[count] = 0;
    return wordClass;
}

// Contextual forms, then merges compared on the codes the first step chose,
// then the removed codes dropped and the rest reversed.
namespace {

// Merges, compared on the codes the contextual pass chose. The removed code
// stands next to `code`: before it for heh + hamza, after it for lam + alef.
struct MergeRule {
    uint8_t code;       // the code at this position
    int side;           // -1: the neighbour before, +1: the one after
    uint8_t neighbour;  // the neighbour's code that triggers the merge
    uint8_t result;     // the code that replaces the pair
    bool resultHere;    // the result stands at this position (else at the neighbour's)
};

// clang-format off
constexpr MergeRule mergeRules[] = {
    //  code side neighbour result here
    {   89,  -1,   228,      233, false},  // hamza after heh joined before: heh with hamza, joined
    {   89,  -1,   121,      130, false},  // hamza after heh standing alone: heh with hamza, alone
    {  154,  +1,   163,      234, true },  // lam (initial) before alef (final): lam-alef, alone
    {  190,  +1,   163,      235, true },  // lam (medial) before alef (final): lam-alef, joined
};
// clang-format on

bool joinsAfterIt(unsigned char byte)  // the letter joins the one after it
{
    return GlyphFormTable[byte].medial != 0 || GlyphFormTable[byte].initial != 0;
}

bool joinsBeforeIt(unsigned char byte)  // the letter joins the one before it
{
    return GlyphFormTable[byte].medial != 0 || GlyphFormTable[byte].final != 0;
}

uint8_t contextualForm(const GlyphForms& f, bool joinedBefore, bool joinedAfter)
{
    uint8_t code = 0;
    if (joinedBefore && joinedAfter)
        code = f.medial ? f.medial : f.final;
    else if (joinedBefore)
        code = f.final;
    else if (joinedAfter)
        code = f.initial;
    return code ? code : f.isolated;
}

}  // namespace

void shapeWord(const unsigned char* word, unsigned char* out)
{
    const int n = int(std::strlen(reinterpret_cast<const char*>(word)));
    uint8_t chosen[MaxWordLength];  // contextual codes, reading order
    uint8_t codes[MaxWordLength];   // after merging
    bool removed[MaxWordLength];

    for (int i = 0; i < n; ++i) {
        const bool joinedBefore = i > 0 && joinsAfterIt(word[i - 1]);
        const bool joinedAfter = i + 1 < n && joinsBeforeIt(word[i + 1]);
        chosen[i] = contextualForm(GlyphFormTable[word[i]], joinedBefore, joinedAfter);
        codes[i] = chosen[i];
        removed[i] = false;
    }

    for (int i = 0; i < n; ++i) {
        if (removed[i]) continue;
        for (const MergeRule& rule : mergeRules) {
            const int other = i + rule.side;
            if (chosen[i] != rule.code || other < 0 || other >= n || chosen[other] != rule.neighbour) continue;
            const int keep = rule.resultHere ? i : other;
            codes[keep] = rule.result;
            removed[keep == i ? other : i] = true;
            break;
        }
    }

    int length = 0;
    out[length++] = ' ';
    for (int i = n - 1; i >= 0; --i)
        if (!removed[i]) out[length++] = codes[i];
    out[length] = 0;
}

}  // namespace prz::plain
