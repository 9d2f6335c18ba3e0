// Face names of the Persian display fonts, engine/faces.h's rows by pcfont.
// They share one glyph encoding, so GlyphFormTable serves each of them.
#include "engine/engine.h"

namespace prz {
namespace {

#define PRZ_FACE_NAME(name) name,
constexpr const char* FaceNames[] = {PRZ_FACES(PRZ_FACE_NAME)};
#undef PRZ_FACE_NAME

}  // namespace

const char* persianFaceName(int fontChoice)
{
    // Every value without a face of its own draws in the first.
    return fontChoice >= 1 && fontChoice <= FaceCount ? FaceNames[fontChoice - 1] : FaceNames[0];
}

}  // namespace prz
