// Face names of the four Persian display fonts. They share one glyph
// encoding, so GlyphFormTable serves each of them.
#include "engine/engine.h"

namespace prz {

const char* persianFaceName(int fontChoice)
{
    switch (fontChoice) {
    case 2: return "Moravel";
    case 3: return "Dalvasi";
    case 4: return "Sebandar";
    default: return "Kavandi";  // 1, and every value without a face of its own
    }
}

}  // namespace prz
