// Engine-internal: shaping one Persian word a letter at a time in reading
// order, shared by shapeWord and the painter (which feeds it the letters as
// the tokenizer's scan takes them, so that a word costs one loop).
//
// Each letter's contextual code needs only its own byte and its neighbours'
// bytes; a merge joins a code with the one just written. The codes are
// written leftward, so that display order (last letter leftmost) comes out of
// the one forward pass, and their widths are summed on the way.
#pragma once

#include "engine/internal/glyph_rows.h"

namespace prz::shaping {

// Which side of a code merges with a neighbour. Compared on the codes the
// contextual rule chose; the pair's second code is removed, its first takes
// the result. No code is both a first and a second, so merges never chain.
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
// The merged letter pairs, on the codes the contextual rule chose.
inline constexpr MergeRule mergeRules[] = {
    // first            second           result
    {228, HehJoined,   89, Hamza,      233},  // heh joined before, then hamza: heh with hamza, joined
    {121, HehAlone,    89, Hamza,      130},  // heh standing alone, then hamza: heh with hamza, alone
    {154, LamInitial, 163, AlefFinal,  234},  // lam (initial), then alef (final): lam-alef, alone
    {190, LamMedial,  163, AlefFinal,  235},  // lam (medial), then alef (final): lam-alef, joined
};
// clang-format on

// Context of a letter: joined to the letter before it and to the one after it.
constexpr uint8_t JoinedBefore = 2, JoinedAfter = 1;

struct ShapeTables {
    uint8_t form[256][4];      // by byte and context: the contextual rule's code
    uint8_t joinsAfter[256];   // JoinedBefore for the next letter when this one joins it, else 0
    uint8_t joinsBefore[256];  // JoinedAfter for the letter before when this one joins it (0 for NUL)
    uint8_t first[256];        // by code: MergeFirst
    uint8_t secondRow[256];    // by code: its MergeSecond's row in `merged`, MergeSecond * MergeFirstCount
    uint8_t merged[MergeSecondCount * MergeFirstCount];  // by secondRow + MergeFirst; 0: the pair does not merge
};

constexpr ShapeTables makeShapeTables()
{
    ShapeTables t = {};
    for (unsigned b = 0; b < 256; ++b) {
        const GlyphForms f = forms::formsOf(b);
        const auto orIsolated = [&f](uint8_t code) { return code ? code : f.isolated; };
        t.form[b][0] = f.isolated;
        t.form[b][JoinedAfter] = orIsolated(f.initial);
        t.form[b][JoinedBefore] = orIsolated(f.final);
        t.form[b][JoinedBefore | JoinedAfter] = orIsolated(f.medial ? f.medial : f.final);
        t.joinsAfter[b] = f.medial != 0 || f.initial != 0 ? JoinedBefore : 0;
        t.joinsBefore[b] = f.medial != 0 || f.final != 0 ? JoinedAfter : 0;
    }
    for (const MergeRule& rule : mergeRules) {
        t.first[rule.firstCode] = rule.first;
        t.secondRow[rule.secondCode] = uint8_t(rule.second * MergeFirstCount);
        t.merged[rule.second * MergeFirstCount + rule.first] = rule.result;
    }
    return t;
}

// Built by the compiler: read-only data, no code at load time.
inline constexpr ShapeTables shapeTables = makeShapeTables();

// One word being shaped: codes go leftward from the end of the caller's
// buffer, which holds at least MaxShapedLength bytes before that end.
class ShapingRun {
public:
    // end (in)    one past the rightmost code; the word's codes and its blank lie before it
    // widths (in) width of each code, summed into width()
    ShapingRun(unsigned char* end, const int* widths) : left_(end), widths_(widths) {}

    // Shapes letters[i], the letter after letters[i - 1]; nextInWord tells
    // whether letters[i + 1] follows it in the word.
    void take(const unsigned char* letters, int i, bool nextInWord)
    {
        const ShapeTables& t = shapeTables;
        const unsigned char letter = letters[i];
        const uint8_t joinedAfter = t.joinsBefore[letters[i + 1]] & uint8_t(nextInWord);
        const uint8_t code = t.form[letter][joinedBefore_ | joinedAfter];
        joinedBefore_ = t.joinsAfter[letter];

        // A merge replaces the code just written, else the code goes left of it.
        const uint8_t merged = t.merged[t.secondRow[code] + lastFirst_];
        const bool merges = merged != 0;
        const uint8_t put = merges ? merged : code;
        left_ += int(merges) - 1;
        *left_ = put;
        const int width = widths_[put];
        width_ += width - (merges ? lastWidth_ : 0);
        lastWidth_ = width;
        lastFirst_ = merges ? uint8_t(NoFirst) : t.first[code];
    }

    // Puts the blank in front (left) of the word: it is the space between
    // this word and the next word to its left. Returns the string's start;
    // it runs to the `end` given at construction.
    unsigned char* finish()
    {
        *--left_ = ' ';
        width_ += widths_[' '];
        return left_;
    }

    int32_t width() const { return width_; }

private:
    unsigned char* left_;  // the leftmost code written so far
    const int* widths_;
    int32_t width_ = 0;
    uint8_t joinedBefore_ = 0;     // JoinedBefore when the letter before joins this one
    uint8_t lastFirst_ = NoFirst;  // MergeFirst of the code at left_; NoFirst after a merge
    int lastWidth_ = 0;            // width of the code at left_
};

}  // namespace prz::shaping
