// shapeWord: contextual forms, merged letter pairs, display order.
//
// The painter shapes every Persian word of the document on every paint, so
// each step is a look-up in tables made once from GlyphFormTable, with no
// branch that depends on the letters: two passes over the word, one forward
// (contextual codes), one backward (merges and display order).
#include "engine/engine.h"

namespace prz {
namespace {

// Which side of a code merges with a neighbour, and the pair's result.
// Compared on the codes the contextual pass chose; the pair's second code is
// removed, its first takes the result.
enum MergeFirst : uint8_t { NoFirst, HehJoined, HehAlone, LamInitial, LamMedial, MergeFirstCount };
enum MergeSecond : uint8_t { NoSecond, Hamza, AlefFinal, MergeSecondCount };

struct MergeRule {
    uint8_t firstCode;
    MergeFirst first;
    uint8_t secondCode;
    MergeSecond second;
    uint8_t result;
};

// clang-format off
constexpr MergeRule mergeRules[] = {
    // first            second           result
    {228, HehJoined,   89, Hamza,      233},  // heh joined before, then hamza: heh with hamza, joined
    {121, HehAlone,    89, Hamza,      130},  // heh standing alone, then hamza: heh with hamza, alone
    {154, LamInitial, 163, AlefFinal,  234},  // lam (initial), then alef (final): lam-alef, alone
    {190, LamMedial,  163, AlefFinal,  235},  // lam (medial), then alef (final): lam-alef, joined
};
// clang-format on

// Context of a letter: joined to the letter before it (2) and to the one after it (1).
constexpr int JoinedBefore = 2, JoinedAfter = 1;

struct ShapeTables {
    uint8_t form[256][4];     // by byte and context: the contextual rule's code
    uint8_t joinsAfter[256];  // the letter joins the one after it
    uint8_t joinsBefore[256]; // the letter joins the one before it (0 for NUL)
    uint8_t first[256];       // by code: MergeFirst
    uint8_t second[256];      // by code: MergeSecond
    uint8_t merged[MergeSecondCount][MergeFirstCount];  // 0: the pair does not merge
};

ShapeTables makeTables()
{
    ShapeTables t = {};
    for (int b = 0; b < 256; ++b) {
        const GlyphForms& f = GlyphFormTable[b];
        auto orIsolated = [&f](uint8_t code) { return code ? code : f.isolated; };
        t.form[b][0] = f.isolated;
        t.form[b][JoinedAfter] = orIsolated(f.initial);
        t.form[b][JoinedBefore] = orIsolated(f.final);
        t.form[b][JoinedBefore | JoinedAfter] = orIsolated(f.medial ? f.medial : f.final);
        t.joinsAfter[b] = f.medial != 0 || f.initial != 0;
        t.joinsBefore[b] = f.medial != 0 || f.final != 0;
    }
    for (const MergeRule& rule : mergeRules) {
        t.first[rule.firstCode] = rule.first;
        t.second[rule.secondCode] = rule.second;
        t.merged[rule.second][rule.first] = rule.result;
    }
    return t;
}

const ShapeTables tables = makeTables();

}  // namespace

void shapeWord(const unsigned char* word, unsigned char* out)
{
    // Contextual codes in reading order, from codes[1]; codes[0] is a code that
    // merges with nothing, so the backward pass needs no test for the start.
    uint8_t codes[MaxWordLength + 1];
    codes[0] = 0;
    int n = 0;
    uint8_t joinedBefore = 0;
    for (; n < MaxWordLength && word[n] != 0; ++n) {
        const unsigned char byte = word[n];
        const uint8_t joinedAfter = tables.joinsBefore[word[n + 1]];  // the NUL joins nothing
        codes[n + 1] = tables.form[byte][joinedBefore * JoinedBefore + joinedAfter];
        joinedBefore = tables.joinsAfter[byte];
    }

    // Display order is the reverse of reading order; a merging pair gives one code.
    int length = 0;
    out[length++] = ' ';
    for (int i = n; i > 0;) {
        const uint8_t code = codes[i];
        const uint8_t merged = tables.merged[tables.second[code]][tables.first[codes[i - 1]]];
        out[length++] = merged ? merged : code;
        i -= merged ? 2 : 1;
    }
    out[length] = 0;
}

}  // namespace prz
