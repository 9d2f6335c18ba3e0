// FriBidi's pipeline for one line of Persian text: bidi and bracket types,
// embedding levels, joining types, Arabic joining and shaping, reordering.
// The buffers are made once, for the longest line.
#include "bench/passes.h"

#include <fribidi.h>

#include <algorithm>
#include <memory>

namespace prz::bench {
namespace {

// Apart from the lines, every array is indexed by a character's position in the current line and
// holds valid data only for the first n entries.
struct FribidiBuffers {
    std::vector<std::u32string> lines;
    std::vector<FriBidiChar> text;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<FriBidiArabicProp> joining;
    std::vector<FriBidiStrIndex> map;
};

int64_t shapeLines(FribidiBuffers& b)
{
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    int64_t sum = 0;
    for (const std::u32string& line : b.lines) {
        const FriBidiStrIndex n = FriBidiStrIndex(line.size());
        // An empty line has no first character, yet the sum at the end of the loop body reads
        // entry 0 of the text and the map.
        if (n == 0) continue;
        // Shaping and reordering rewrite the text in place, so they work on a copy and the next
        // run starts from the same unshaped lines.
        std::copy(line.begin(), line.end(), b.text.begin());
        fribidi_get_bidi_types(b.text.data(), n, b.types.data());
        fribidi_get_bracket_types(b.text.data(), n, b.types.data(), b.brackets.data());
        // The direction goes in by address and the call may write the resolved one back, so it is
        // set anew for each line.
        FriBidiParType direction = FRIBIDI_PAR_RTL;
        const FriBidiLevel maxLevel =
            fribidi_get_par_embedding_levels_ex(b.types.data(), b.brackets.data(), n, &direction, b.levels.data());
        // The joining array first holds each character's joining type; fribidi_join_arabic turns
        // these into the joined forms that fribidi_shape reads, so the three calls must keep this
        // order.
        fribidi_get_joining_types(b.text.data(), n, b.joining.data());
        fribidi_join_arabic(b.types.data(), n, b.levels.data(), b.joining.data());
        fribidi_shape(flags, b.levels.data(), n, b.joining.data(), b.text.data());
        // Reordering permutes the map along with the text, so it must start as the identity for
        // every line: three right-to-left letters turn 0, 1, 2 into 2, 1, 0.
        for (FriBidiStrIndex i = 0; i < n; ++i) b.map[i] = i;
        sum += maxLevel + fribidi_reorder_line(flags, b.types.data(), n, 0, direction, b.levels.data(), b.text.data(),
                                               b.map.data());
        sum += b.text[0] + b.map[0];
    }
    return sum;
}

}  // namespace

Pass fribidiPass(const std::vector<std::u32string>& lines)
{
    auto b = std::make_shared<FribidiBuffers>();
    b->lines = lines;
    size_t longest = 0;
    for (const std::u32string& line : lines) longest = std::max(longest, line.size());
    // The arrays are resized, not just reserved, because shapeLines writes through begin() and
    // data() and never grows them.
    b->text.resize(longest);
    b->types.resize(longest);
    b->brackets.resize(longest);
    b->levels.resize(longest);
    b->joining.resize(longest);
    b->map.resize(longest);
    return {"FriBidi", [b] { return shapeLines(*b); }};
}

}  // namespace prz::bench
