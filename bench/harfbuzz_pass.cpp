// HarfBuzz shaping each line with a real Persian font, as a program that
// draws the text itself would: one buffer, reused; the advances summed.
#include "bench/passes.h"

#include <hb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace prz::bench {
namespace {

// Owns one reference to the font and one to the buffer, which the destructor gives up. Copying the
// struct would release them twice, so it is held through a shared_ptr. The language needs no
// release.
struct HarfbuzzState {
    std::vector<std::u32string> lines;
    hb_font_t* font;
    hb_buffer_t* buffer;
    hb_language_t persian;
    ~HarfbuzzState()
    {
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
    }
};

int64_t shapeLines(HarfbuzzState& s)
{
    int64_t sum = 0;
    for (const std::u32string& line : s.lines) {
        if (line.empty()) continue;
        // Clearing also resets direction, script and language, which is why all three are set
        // again for each line before hb_shape.
        hb_buffer_clear_contents(s.buffer);
        hb_buffer_add_utf32(s.buffer, reinterpret_cast<const uint32_t*>(line.data()), int(line.size()), 0,
                            int(line.size()));
        hb_buffer_set_direction(s.buffer, HB_DIRECTION_RTL);
        hb_buffer_set_script(s.buffer, HB_SCRIPT_ARABIC);
        hb_buffer_set_language(s.buffer, s.persian);
        hb_shape(s.font, s.buffer, nullptr, 0);
        unsigned count = 0;
        // After shaping, the buffer holds glyphs instead of characters, and their number can
        // differ from the line's length, as with a ligature; the loop therefore takes its bound
        // from count.
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(s.buffer, &count);
        for (unsigned i = 0; i < count; ++i) sum += positions[i].x_advance;
    }
    return sum;
}

}  // namespace

Pass harfbuzzPass(const std::vector<std::u32string>& lines, const char* fontFile)
{
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(fontFile);
    if (!blob) {
        std::fprintf(stderr, "cannot read the font %s\n", fontFile);
        std::exit(1);
    }
    hb_face_t* face = hb_face_create(blob, 0);
    auto s = std::make_shared<HarfbuzzState>();
    s->lines = lines;
    // The font keeps its own reference to the face, and the face one to the blob. The two destroy
    // calls below drop only the local references, and the rest goes when the state destroys the
    // font.
    s->font = hb_font_create(face);
    s->buffer = hb_buffer_create();
    s->persian = hb_language_from_string("fa", -1);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return {"HarfBuzz", [s] { return shapeLines(*s); }};
}

}  // namespace prz::bench
