// shapeWord: contextual forms, merged letter pairs, display order.
#include "engine/engine.h"

#include <cstring>

namespace prz {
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
    if (joinedBefore && joinedAfter) code = f.medial ? f.medial : f.final;
    else if (joinedBefore) code = f.final;
    else if (joinedAfter) code = f.initial;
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

}  // namespace prz
