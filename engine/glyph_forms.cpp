// GlyphFormTable: the rows of internal/glyph_rows.h, one per document byte.
#include "engine/internal/glyph_rows.h"

namespace prz {

using forms::formsOf;

// clang-format off
#define PRZ_ROW16(b)                                                                      \
    formsOf(b + 0x0), formsOf(b + 0x1), formsOf(b + 0x2), formsOf(b + 0x3),               \
    formsOf(b + 0x4), formsOf(b + 0x5), formsOf(b + 0x6), formsOf(b + 0x7),               \
    formsOf(b + 0x8), formsOf(b + 0x9), formsOf(b + 0xA), formsOf(b + 0xB),               \
    formsOf(b + 0xC), formsOf(b + 0xD), formsOf(b + 0xE), formsOf(b + 0xF)

// Constant-initialised from formsOf, so it lands in read-only data.
constexpr GlyphForms GlyphFormTable[256] = {
    PRZ_ROW16(0x00), PRZ_ROW16(0x10), PRZ_ROW16(0x20), PRZ_ROW16(0x30),
    PRZ_ROW16(0x40), PRZ_ROW16(0x50), PRZ_ROW16(0x60), PRZ_ROW16(0x70),
    PRZ_ROW16(0x80), PRZ_ROW16(0x90), PRZ_ROW16(0xA0), PRZ_ROW16(0xB0),
    PRZ_ROW16(0xC0), PRZ_ROW16(0xD0), PRZ_ROW16(0xE0), PRZ_ROW16(0xF0),
};
// clang-format on

#undef PRZ_ROW16

}  // namespace prz
