// shapeWord: contextual forms, merged letter pairs, display order.
//
// The painter shapes every Persian word of the document on every paint, so
// each step is a look-up in tables made from the glyph forms, with no
// branch that depends on the letters: one forward pass (internal/shaping_run.h) that
// chooses each code, merges it with the one before and writes it leftward.
#include "engine/internal/shaping_run.h"

#include <cstring>

namespace prz {

void shapeWord(const unsigned char* word, unsigned char* out)
{
    // Shaped leftward into a buffer of our own, then moved to the front of
    // `out`. No widths are wanted here: every code counts 0.
    static const int noWidths[256] = {};
    unsigned char shaped[MaxShapedLength];
    unsigned char* const end = shaped + MaxShapedLength;
    shaping::ShapingRun run(end, noWidths);
    for (int i = 0; i < MaxWordLength && word[i] != 0; ++i)
        run.take(word, i, i + 1 < MaxWordLength && word[i + 1] != 0);
    const unsigned char* const start = run.finish();
    const size_t length = size_t(end - start);
    std::memcpy(out, start, length);
    out[length] = 0;
}

}  // namespace prz
