// Writes GlyphFormTable as text: "byte initial isolated medial final" in
// decimal, one line per byte 0..255.
#include "engine/engine.h"

#include <cstdio>

int main()
{
    for (int b = 0; b < 256; ++b) {
        const prz::GlyphForms& f = prz::GlyphFormTable[b];
        std::printf("%d %d %d %d %d\n", b, f.initial, f.isolated, f.medial, f.final);
    }
    return 0;
}
