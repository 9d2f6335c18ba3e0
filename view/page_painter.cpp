// The GDI painter: the page layout (engine/page_layout.h) drawn with
// TextOutA, the Persian and the Latin font selected as each drawn word needs.
#include "view/page_painter.h"

namespace prz {
namespace {

constexpr UINT FirstMeasured = 32, LastMeasured = 255;

// The device's widths of 32 to 255 in the selected font, 0 when it reports none.
void measureFont(HDC dc, int32_t (&widths)[256])
{
    static_assert(sizeof(int) == sizeof(int32_t), "GetCharWidthA fills the table itself");
    if (!GetCharWidthA(dc, FirstMeasured, LastMeasured, reinterpret_cast<int*>(&widths[FirstMeasured])))
        for (UINT c = FirstMeasured; c <= LastMeasured; ++c) widths[c] = 0;
    completeWidths(widths);
}

}  // namespace

PaintMeasures paintText(HDC dc, const PaintTarget& target)
{
    PageMeasures measured;
    SetMapMode(dc, MM_TEXT);
    const HGDIOBJ previousFont = SelectObject(dc, target.persianFont);
    measureFont(dc, measured.persianWidths);
    SelectObject(dc, target.latinFont);
    measureFont(dc, measured.latinWidths);
    TEXTMETRICA latin = {};
    const bool latinKnown = GetTextMetricsA(dc, &latin) != FALSE;
    SelectObject(dc, target.persianFont);
    TEXTMETRICA metrics = {};
    const bool persianKnown = GetTextMetricsA(dc, &metrics) != FALSE;
    if (!persianKnown) metrics = TEXTMETRICA{};
    measured.lineStep = boundLineStep(int64_t(metrics.tmHeight) + metrics.tmExternalLeading);
    measured.latinDrop = latinDrop(latinKnown && persianKnown, metrics.tmAscent, latin.tmAscent);
    measured.windowWidth = boundWindowWidth(target.width);

    // The band's top is scrollOffset, its height the target's (bounds included).
    const int32_t scrollOffset = target.scrollOffset;
    const int64_t bandTop = scrollOffset;
    const uint64_t bandHeight = target.height;
    const HFONT fonts[] = {target.persianFont, target.latinFont};  // by WordFont
    HFONT selected = target.persianFont;
    auto draw = [&](const PlacedWord& word) {
        if (uint64_t(word.y - bandTop) > bandHeight) return;  // above the band wraps round to a large value
        const HFONT font = fonts[int(word.font)];
        if (font != selected) {
            SelectObject(dc, font);
            selected = font;
        }
        TextOutA(dc, word.x, word.top - scrollOffset, reinterpret_cast<const char*>(word.bytes), word.length);
    };

    PaintMeasures result = {measured.lineStep, 0};
    PageLayout* const kept = target.layout;
    if (kept && kept->lineCount >= 0 && sameMeasures(kept->measures, measured)) {
        const PageLine* const lines = kept->lines;
        const int32_t first = int32_t(firstLineFrom(*kept, bandTop) - lines);
        int32_t last = first;
        while (last != kept->lineCount && uint64_t(lines[last].y - bandTop) <= bandHeight) ++last;
        placeLines(target.text, measured, lines, first, last, draw);
        result.documentHeight = kept->documentHeight;
    } else {
        result.documentHeight = layOutPage(target.text, measured, kept, draw);
    }
    SelectObject(dc, previousFont);
    return result;
}

HFONT createPageFont(int height, const char* face)
{
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, face);
}

}  // namespace prz
