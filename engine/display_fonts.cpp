// Face names of the four Persian display fonts. They share one glyph
// encoding, so GlyphFormTable serves each of them.
#include "engine/engine.h"
#include "engine/identity.h"

namespace prz {

const char* persianFaceName(int fontChoice)
{
    switch (fontChoice) {
    case 2: return PRZ_FACE_2;
    case 3: return PRZ_FACE_3;
    case 4: return PRZ_FACE_4;
    default: return PRZ_FACE_1;  // 1, and every value without a face of its own
    }
}

}  // namespace prz
