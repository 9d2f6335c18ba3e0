// The GDI painter: a document's page laid out (engine/page_layout.h) with
// the device's widths of two fonts and drawn with TextOutA, the band from a
// scroll offset down. It knows no instance: the plug-in's window and PRZ
// Reader's page both paint through it.
#pragma once

#include "engine/page_layout.h"
#include "platform/win32.h"

#include <cstdint>

namespace prz {

// What one paint lays out and draws.
struct PaintTarget {
    const unsigned char* text;  // NUL-terminated: the painter reads it to its first NUL
    uint64_t width;             // the window's: where lines wrap
    uint64_t height;            // the band drawn: lines whose top lies from scrollOffset to scrollOffset + height
    HFONT persianFont;
    HFONT latinFont;
    int32_t scrollOffset;  // the band's top in the document; what is drawn at window y 0
    PageLayout* layout;    // kept between paints, or null: laid out whole every time
};

// What the paint measured.
struct PaintMeasures {
    int32_t lineStep;        // the Persian font's height and external leading, held in range
    int32_t documentHeight;  // where the layout ended
};

// Measures the two fonts on the device, lays the page out (or places the
// band's lines of a kept layout made with the same text and measures) and
// draws the words whose line lies in the band. Leaves the device context
// with the font it had; a kept layout is filled when it is laid out anew.
PaintMeasures paintText(HDC dc, const PaintTarget& target);

// A font of the face at this height (negative: the em height), as the page's
// two fonts are made.
HFONT createPageFont(int height, const char* face);

}  // namespace prz
