// The GDI painter: the page layout (engine/page_layout.h) drawn with
// TextOutA, the Persian and the Latin font selected as each drawn word needs.
#include "view/painter.h"

#include "engine/page_layout.h"
#include "host/host_services.h"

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

void paintPage(ViewInstance* instance, HDC dc)
{
    PageMeasures measured;
    SetMapMode(dc, MM_TEXT);
    const HGDIOBJ previousFont = SelectObject(dc, instance->persianFont);
    measureFont(dc, measured.persianWidths);
    SelectObject(dc, instance->latinFont);
    measureFont(dc, measured.latinWidths);
    TEXTMETRICA latin = {};
    const bool latinKnown = GetTextMetricsA(dc, &latin) != FALSE;
    SelectObject(dc, instance->persianFont);
    TEXTMETRICA metrics = {};
    const bool persianKnown = GetTextMetricsA(dc, &metrics) != FALSE;
    if (!persianKnown) metrics = TEXTMETRICA{};
    measured.lineStep = boundLineStep(int64_t(metrics.tmHeight) + metrics.tmExternalLeading);
    measured.latinDrop = latinDrop(latinKnown && persianKnown, metrics.tmAscent, latin.tmAscent);
    measured.windowWidth = boundWindowWidth(instance->window->width);
    instance->lineStep = measured.lineStep;

    // The band's top is scrollOffset, its height the window's (bounds included).
    const int32_t scrollOffset = instance->scrollOffset;
    const int64_t bandTop = scrollOffset;
    const uint64_t bandHeight = instance->window->height;
    const HFONT fonts[] = {instance->persianFont, instance->latinFont};  // by WordFont
    HFONT selected = instance->persianFont;
    auto draw = [&](const PlacedWord& word) {
        if (uint64_t(word.y - bandTop) > bandHeight) return;  // above the band wraps round to a large value
        const HFONT font = fonts[int(word.font)];
        if (font != selected) {
            SelectObject(dc, font);
            selected = font;
        }
        TextOutA(dc, word.x, word.top - scrollOffset, reinterpret_cast<const char*>(word.bytes), word.length);
    };

    PageLayout* const kept = instance->layout;
    if (kept && kept->lineCount >= 0 && sameMeasures(kept->measures, measured)) {
        const PageLine* const lines = kept->lines;
        const int32_t first = int32_t(firstLineFrom(*kept, bandTop) - lines);
        int32_t last = first;
        while (last != kept->lineCount && uint64_t(lines[last].y - bandTop) <= bandHeight) ++last;
        placeLines(instance->text, measured, lines, first, last, draw);
        instance->documentHeight = kept->documentHeight;
    } else {
        instance->documentHeight = layOutPage(instance->text, measured, kept, draw);
    }
    SelectObject(dc, previousFont);
}

void prepareLayout(ViewInstance* instance)
{
    // A document of n bytes has at most n lines: every word takes a byte.
    const int32_t capacity = instance->textLength > 0 ? instance->textLength : 1;
    PageLayout* kept = instance->layout;
    if (!kept || kept->capacity < capacity) {
        releaseLayout(instance);
        void* block = NPN_MemAlloc(uint32_t(sizeof(PageLayout) + size_t(capacity) * sizeof(PageLine)));
        if (!block) return;
        kept = static_cast<PageLayout*>(block);
        kept->capacity = capacity;
        kept->lines = reinterpret_cast<PageLine*>(kept + 1);
        instance->layout = kept;
    }
    kept->lineCount = -1;
}

void releaseLayout(ViewInstance* instance)
{
    if (instance->layout) NPN_MemFree(instance->layout);
    instance->layout = nullptr;
}

}  // namespace prz
