// The page layout: the document's words placed right to left with word wrap,
// line by line, as every surface draws them (the plug-in's GDI painter, the
// web viewer). Platform-free: widths, line step and window width come in as
// numbers, the placed words go out to the caller's visitor.
//
// A page is laid out whole once (layOutPage), which records where each line
// starts; a later paint places the words of just the lines it shows
// (placeLines), and they come out exactly as the whole layout placed them.
#pragma once

#include "engine/frame.h"
#include "engine/internal/shaping_run.h"
#include "engine/internal/word_scan.h"

namespace prz {

// The document's first line has its top here, below the buttons' row; the
// lines lie right of the scroll strip (engine/frame.h).
constexpr int32_t FirstLineY = 40;
// The first word of a line ends this far from the window's right edge.
constexpr int32_t RightSlack = 10;
// Bounds that keep every layout of a full buffer within 32 bits: at most two
// line steps per byte, and no sum of widths past 2^31.
constexpr int32_t MaxLineStep = 32767;
constexpr int32_t MaxWindowWidth = 1 << 30;

// Which of the instance's two fonts draws a word: Persian words, digits and
// empty words the Persian font, Latin words the Latin one.
enum class WordFont : uint8_t { Persian, Latin };

// What a page is laid out with.
struct PageMeasures {
    int32_t persianWidths[256];  // advance of every code in the Persian font (completeWidths)
    int32_t latinWidths[256];    // the same in the Latin font
    int32_t lineStep;            // 0..MaxLineStep (boundLineStep)
    int32_t windowWidth;         // 0..MaxWindowWidth (boundWindowWidth)
    // How far below its line's top a Latin word's top stands, so that it sits
    // on the Persian words' baseline: the Persian font's ascent less the
    // Latin font's (latinDrop).
    int32_t latinDrop;
};

// Codes below 32 (a tab in a Latin word) count the blank's width, so that no
// byte of a word looks outside the table; the device measures 32 to 255.
//   widths (in/out) entries 32..255 in, entries 0..31 set
void completeWidths(int32_t (&widths)[256]);
// The line step a font's height and external leading give, held in range.
int32_t boundLineStep(int64_t height);
// A window width held in range: widths beyond any screen still lay out.
int32_t boundWindowWidth(uint64_t width);
// The Latin words' drop from the two fonts' ascents; 0 when either is unknown.
int32_t latinDrop(bool known, int64_t persianAscent, int64_t latinAscent);
bool sameMeasures(const PageMeasures& a, const PageMeasures& b);

// One line of a laid-out page: where its first word starts in the text, and
// the line's top in document coordinates.
struct PageLine {
    int32_t start;
    int32_t y;
};

// One placed word, as the visitor sees it; `bytes` lasts until it returns.
struct PlacedWord {
    int32_t x;    // left edge in the window
    int32_t y;    // top of its line in the document: what decides whether the line is shown
    int32_t top;  // top of the word itself in the document: y, and latinDrop below it for a Latin word
    WordFont font;
    const unsigned char* bytes;  // the shaped glyph codes (Persian) or the text's own bytes
    int32_t length;              // bytes to draw, possibly 0
    int32_t width;               // the sum of their widths
    int32_t line;                // index of its line in the page's lines, from 0
    // The text's bytes [textStart, textEnd) it was taken from, the separator
    // or line break that ended it included: the words of a page take the
    // whole text, one after another.
    int32_t textStart;
    int32_t textEnd;
};

// A page laid out whole and kept: its lines, and what it was made with. The
// caller owns the memory of `lines`; a layout with lineCount < 0 holds no
// lines (never made, or they did not fit).
struct PageLayout {
    PageMeasures measures;
    int32_t documentHeight;
    int32_t lineCount;
    int32_t capacity;  // entries in lines; a document of n bytes has at most n lines
    PageLine* lines;
};

namespace layout {

// A word taken from the text, shaped or copied, and measured.
struct MeasuredWord {
    const unsigned char* bytes;
    int32_t length;
    int32_t width;
    WordFont font;
    bool lineBreak;  // a line break follows it
};

// Takes the next word from text[readPos] on (not NUL). A Persian word is
// shaped leftward into the caller's buffer, which ends at drawEnd and holds
// MaxShapedLength bytes; the others are drawn as they stand in the text.
inline MeasuredWord takeWord(const unsigned char* text, int32_t& readPos, const PageMeasures& m, unsigned char* drawEnd)
{
    // Each word is shaped or measured as the tokenizer's scan takes its
    // bytes, in one loop for its script: on a whole document the words'
    // lengths are what the processor cannot foresee, so a word should cost
    // one loop exit and little else.
    static const unsigned char emptyLine[] = " ";  // an empty line stands as one blank
    const uint8_t script = scan::scriptOf(text[readPos]);
    if (script == scan::PersianScript) {
        shaping::ShapingRun run(drawEnd, m.persianWidths);
        const scan::WordEnd end =
            scan::scanWord(text, readPos, [&run](const unsigned char* letters, int i, bool nextInWord) {
                run.take(letters, i, nextInWord);
            });
        const unsigned char* const shaped = run.finish();
        return {shaped, int32_t(drawEnd - shaped), run.width(), WordFont::Persian, end.lineBreak};
    }
    if (script == scan::AsciiScript) {  // Latin or Digits: drawn as it stands in the text
        const unsigned char* const start = text + readPos;
        if (start[0] == ' ' && scan::scriptOf(start[1]) == scan::PersianScript) {
            // A blank between Persian words, as text typed with ordinary
            // spaces has one between every two: a Latin word of one byte.
            ++readPos;
            return {start, 1, m.latinWidths[' '], WordFont::Latin, false};
        }
        int32_t width = 0;
        const int32_t* const widths = m.latinWidths;
        const scan::WordEnd end = scan::scanWord(
            text, readPos, [&width, widths](const unsigned char* b, int i, bool) { width += widths[b[i]]; });
        return {start, end.count, width, end.wordClass == WordClass::Latin ? WordFont::Latin : WordFont::Persian,
                end.lineBreak};
    }
    // No bytes: an empty line (one blank) or a separator right after a word end (nothing).
    const scan::WordEnd end = scan::scanWord(text, readPos, [](const unsigned char*, int, bool) {});
    const bool blank = end.emptyLine();
    return {emptyLine, int32_t(blank), blank ? m.latinWidths[' '] : 0, WordFont::Persian, end.lineBreak};
}

// Where the first word of a line ends, less the scroll strip.
inline int32_t lineEnd(const PageMeasures& m)
{
    return m.windowWidth - ScrollStripWidth - RightSlack;
}

}  // namespace layout

// Lays the whole text out, calls visit(const PlacedWord&) for every word in
// order, and returns where the layout ends (documentHeight: the top of the
// line after the last line break, or of the last line).
//   text  (in)     the NUL-terminated document
//   m     (in)     widths, line step and window width
//   kept  (in/out) null, or a layout whose lines receive the lines' starts;
//                  its measures, documentHeight and lineCount are set
template <class Visit>
int32_t layOutPage(const unsigned char* text, const PageMeasures& m, PageLayout* kept, Visit&& visit)
{
    unsigned char drawBuffer[MaxShapedLength];
    unsigned char* const drawEnd = drawBuffer + MaxShapedLength;
    PageLine* const lines = kept ? kept->lines : nullptr;
    const int32_t capacity = kept ? kept->capacity : 0;
    int32_t lineCount = 0;  // lines begun, kept or not

    // Kept in locals: the visitor's calls could change what m refers to.
    const int32_t lineEnd = layout::lineEnd(m);
    const int32_t lineStep = m.lineStep;
    const int32_t latinDrop = m.latinDrop;
    int32_t lineY = FirstLineY;
    int32_t usedWidth = 0;
    bool startsLine = true;  // the next word is the first on its line unless it wraps anyway
    int32_t readPos = 0;
    while (text[readPos] != 0) {
        const int32_t start = readPos;
        const layout::MeasuredWord word = layout::takeWord(text, readPos, m, drawEnd);

        // Room left after the word; none (or less) starts the next line,
        // fitting or not, since words are never split. Masks, not branches:
        // where a line fills up is as hard to foresee as a word's length.
        const int32_t room = lineEnd - usedWidth - word.width;
        const int32_t newLine = -int32_t(room < 1);  // all ones or 0
        lineY += lineStep & newLine;
        // On a new line the word ends at lineEnd: room plus the width it had used.
        const int32_t x = room + (usedWidth & newLine) + ScrollStripWidth;

        // A line's first word records where the line starts: once a line,
        // a branch the processor foresees.
        if (startsLine | (newLine != 0)) {
            if (lineCount < capacity) lines[lineCount] = {start, lineY};
            ++lineCount;
        }

        visit(PlacedWord{x, lineY, lineY + (latinDrop & -int32_t(word.font == WordFont::Latin)), word.font, word.bytes,
                         word.length, word.width, lineCount - 1, start, readPos});

        usedWidth &= ~newLine;
        // A line break after the word ends its line.
        const int32_t lineBreak = -int32_t(word.lineBreak);
        usedWidth = (usedWidth + word.width) & ~lineBreak;
        lineY += lineStep & lineBreak;
        startsLine = word.lineBreak;
    }
    if (kept) {
        kept->measures = m;
        kept->documentHeight = lineY;
        kept->lineCount = lineCount > capacity ? -1 : lineCount;
    }
    return lineY;
}

// Places the words of lines[first..last) again, in order, as layOutPage
// placed them: each line from its first word until a word would wrap or a
// line break ends it.
//   text  (in) the text the lines were laid out from
//   m     (in) the measures they were laid out with
//   lines (in) the page's lines, which first and last index
template <class Visit>
void placeLines(const unsigned char* text, const PageMeasures& m, const PageLine* lines, int32_t first, int32_t last,
                Visit&& visit)
{
    unsigned char drawBuffer[MaxShapedLength];
    unsigned char* const drawEnd = drawBuffer + MaxShapedLength;
    const int32_t lineEnd = layout::lineEnd(m);
    for (int32_t line = first; line != last; ++line) {
        const int32_t lineY = lines[line].y;
        int32_t readPos = lines[line].start;
        int32_t usedWidth = 0;
        for (bool firstWord = true; text[readPos] != 0; firstWord = false) {
            const int32_t start = readPos;
            const layout::MeasuredWord word = layout::takeWord(text, readPos, m, drawEnd);
            const int32_t room = lineEnd - usedWidth - word.width;
            if (room < 1 && !firstWord) break;  // this word starts the next line
            const int32_t top = lineY + (word.font == WordFont::Latin ? m.latinDrop : 0);
            visit(PlacedWord{room + ScrollStripWidth, lineY, top, word.font, word.bytes, word.length, word.width, line,
                             start, readPos});
            if (word.lineBreak) break;
            usedWidth += word.width;
        }
    }
}

// The first line of a layout whose top lies at or below y (lines are in
// document order, their tops never decreasing).
const PageLine* firstLineFrom(const PageLayout& page, int64_t y);

}  // namespace prz
