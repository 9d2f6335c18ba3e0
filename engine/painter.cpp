// paintPage: the whole document is tokenized, shaped and measured on every
// paint; only the words whose line top lies in the visible band are drawn.
#include "engine/painter.h"

#include "engine/shaping_run.h"
#include "engine/word_scan.h"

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
    // A Persian word's glyph string is shaped leftward to the buffer's end.
    unsigned char drawBuffer[MaxShapedLength];
    unsigned char* const drawEnd = drawBuffer + MaxShapedLength;
    static const char emptyLine[] = " ";  // an empty line stands as one blank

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
    const int32_t lineEnd = lineWidth - RightSlack;  // where the first word of a line ends, less LeftMargin
    const int32_t scrollOffset = instance->scrollOffset;
    // The band's top is scrollOffset, its height the window's (bounds included).
    const int64_t bandTop = scrollOffset;
    const uint64_t bandHeight = instance->window->height;
    const unsigned char* text = instance->text;
    const HFONT persianFont = instance->persianFont, latinFont = instance->latinFont;
    int32_t lineY = FirstLineY;
    int32_t usedWidth = 0;

    // Each word is shaped or measured as the tokenizer's scan takes its
    // bytes, in one loop for its script, and placed by masks: on a paint of
    // the whole document the words' lengths are what the processor cannot
    // foresee, so a word should cost one loop exit and little else. The
    // cursor is kept in a local while the paint runs (the instance's is 0
    // before and after), so that no word waits for its store.
    int32_t readPos = 0;
    instance->readPos = 0;
    while (text[readPos] != 0) {
        const uint8_t script = scan::scriptOf(text[readPos]);
        const char* word;
        int bytes;
        int32_t wordWidth;
        HFONT font = persianFont;  // Digits and Empty words too
        scan::WordEnd end;
        if (script == scan::PersianScript) {
            shaping::ShapingRun run(drawEnd, persianWidths);
            end = scan::scanWord(text, readPos, [&run](const unsigned char* letters, int i, bool nextInWord) {
                run.take(letters, i, nextInWord);
            });
            const unsigned char* const shaped = run.finish();
            word = reinterpret_cast<const char*>(shaped);
            bytes = int(drawEnd - shaped);
            wordWidth = run.width();
        } else if (script == scan::AsciiScript) {  // Latin or Digits: drawn as it stands in the text
            const unsigned char* const start = text + readPos;
            int32_t width = 0;
            end = scan::scanWord(text, readPos,
                                 [&width, &latinWidths](const unsigned char* b, int i, bool) { width += latinWidths[b[i]]; });
            word = reinterpret_cast<const char*>(start);
            bytes = end.count;
            wordWidth = width;
            if (end.wordClass == WordClass::Latin) font = latinFont;
        } else {  // no bytes: an empty line (one blank) or a separator right after a word end (nothing)
            end = scan::scanWord(text, readPos, [](const unsigned char*, int, bool) {});
            const bool blank = end.emptyLine();
            word = emptyLine;
            bytes = blank;
            wordWidth = blank ? latinWidths[' '] : 0;
        }

        // Room left after the word; none (or less) starts the next line,
        // fitting or not, since words are never split. Masks, not branches:
        // where a line fills up is as hard to foresee as a word's length.
        const int32_t room = lineEnd - usedWidth - wordWidth;
        const int32_t newLine = -int32_t(room < 1);  // all ones or 0
        lineY += lineStep & newLine;
        if (uint64_t(lineY - bandTop) <= bandHeight) {  // above the band wraps round to a large value
            // On a new line the word ends at lineEnd: room plus the width it had used.
            const int32_t x = room + (usedWidth & newLine) + LeftMargin;
            if (font != selected) {
                SelectObject(dc, font);
                selected = font;
            }
            TextOutA(dc, x, lineY - scrollOffset, word, bytes);
        }
        usedWidth &= ~newLine;
        // A line break after the word ends its line.
        const int32_t lineBreak = -int32_t(end.lineBreak);
        usedWidth = (usedWidth + wordWidth) & ~lineBreak;
        lineY += lineStep & lineBreak;
    }
    SelectObject(dc, previousFont);

    instance->documentHeight = lineY;
    if (!instance->scrollRangeSet) {
        SetScrollRange(instance->scrollBar, SB_CTL, 0, 100, TRUE);
        SetScrollPos(instance->scrollBar, SB_CTL, 0, TRUE);
        instance->scrollRangeSet = 1;
    }
}

}  // namespace prz
