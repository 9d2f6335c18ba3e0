// paintPage: the whole document is tokenized, shaped and measured on every
// paint; only the words whose line top lies in the visible band are drawn.
#include "engine/painter.h"

#include "engine/engine.h"

namespace prz {
namespace {

constexpr int32_t FirstLineY = 40;  // document y of the first line
constexpr int32_t LeftMargin = 20;  // a word stays on a line only right of x = LeftMargin
constexpr int32_t RightSlack = 10;  // the first word of a line ends this far from the right edge
constexpr int32_t MaxLineStep = 32767;  // keeps every layout of a full buffer within 32 bits
constexpr uint32_t MaxExtent = 1u << 30;  // window widths beyond any screen still lay out in 32 bits
constexpr UINT FirstMeasured = 32, LastMeasured = 255;

// Widths of all 256 byte values in the selected font: the device's for 32 to
// 255, the blank's for the control bytes below (a tab in a Latin word), so
// that no byte of a word looks outside the table.
void measureFont(HDC dc, int (&widths)[256])
{
    if (!GetCharWidthA(dc, FirstMeasured, LastMeasured, &widths[FirstMeasured]))
        for (UINT c = FirstMeasured; c <= LastMeasured; ++c) widths[c] = 0;
    for (UINT c = 0; c < FirstMeasured; ++c) widths[c] = widths[' '];
}

}  // namespace

void paintPage(ViewInstance* instance, HDC dc)
{
    int persianWidths[256];
    int latinWidths[256];
    unsigned char wordBuffer[MaxWordLength + 1];
    unsigned char drawBuffer[MaxShapedLength];

    SetMapMode(dc, MM_TEXT);
    const HGDIOBJ previousFont = SelectObject(dc, instance->persianFont);
    measureFont(dc, persianWidths);
    SelectObject(dc, instance->latinFont);
    measureFont(dc, latinWidths);
    SelectObject(dc, instance->persianFont);
    HFONT selected = instance->persianFont;
    TEXTMETRICA metrics = {};
    if (!GetTextMetricsA(dc, &metrics)) metrics = TEXTMETRICA{};
    int32_t lineStep = int32_t(metrics.tmHeight + metrics.tmExternalLeading);
    lineStep = lineStep < 0 ? 0 : lineStep > MaxLineStep ? MaxLineStep : lineStep;
    instance->lineStep = lineStep;

    const int32_t lineWidth = int32_t(instance->window->width > MaxExtent ? MaxExtent : instance->window->width) - LeftMargin;
    const int32_t scrollOffset = instance->scrollOffset;
    const int64_t bandTop = scrollOffset;
    const int64_t bandBottom = bandTop + instance->window->height;
    const unsigned char* text = instance->text;
    int32_t& readPos = instance->readPos;
    int32_t lineY = FirstLineY;
    int32_t usedWidth = 0;

    readPos = 0;
    while (text[readPos] != 0) {
        int16_t length;
        const WordClass wordClass = nextWord(wordBuffer, length, text, readPos);
        const unsigned char* word = wordBuffer;
        const int* widths = latinWidths;
        HFONT font = instance->persianFont;  // Digits and Empty words too
        if (wordClass == WordClass::Persian) {
            shapeWord(wordBuffer, drawBuffer);
            word = drawBuffer;
            widths = persianWidths;
        } else if (wordClass == WordClass::Latin) {
            font = instance->latinFont;
        }
        int32_t wordWidth = 0;
        int bytes = 0;
        for (; word[bytes]; ++bytes) wordWidth += widths[word[bytes]];

        int32_t x = lineWidth - usedWidth - wordWidth - RightSlack;  // room left after the word
        if (x >= 1) {
            x += LeftMargin;
        } else {  // whole words only: it starts the next line, fitting or not
            lineY += lineStep;
            usedWidth = 0;
            x = lineWidth - wordWidth - RightSlack + LeftMargin;
        }
        if (bandTop <= lineY && lineY <= bandBottom) {
            if (font != selected) {
                SelectObject(dc, font);
                selected = font;
            }
            TextOutA(dc, x, lineY - scrollOffset, reinterpret_cast<const char*>(word), bytes);
        }
        usedWidth += wordWidth;
        if (length < 0) {  // a line break follows the word
            usedWidth = 0;
            lineY += lineStep;
        }
    }
    SelectObject(dc, previousFont);

    instance->documentHeight = lineY;
    if (!instance->scrollRangeSet) {
        SetScrollRange(instance->scrollBar, SB_CTL, 0, 100, TRUE);
        SetScrollPos(instance->scrollBar, SB_CTL, 0, TRUE);
        instance->scrollRangeSet = 1;
    }
    readPos = 0;
}

}  // namespace prz
