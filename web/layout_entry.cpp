// The WebAssembly entry points: the engine's page layout of one document,
// with the measures the caller took from its fonts, written out as a table of
// placed words that the page's script reads from the module's memory.
//
// Everything lives in fixed buffers of the module: the caller writes the
// document into przText() and the two fonts' widths into przMeasures(), calls
// przLayOut and reads przWords(), przGlyphs() and przResult(). One layout at a
// time; each call replaces the last.
#include "engine/engine.h"
#include "engine/page_layout.h"

#define PRZ_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace prz::web {
namespace {

// One placed word, as the script reads it: ten 32-bit fields. Keep in sync
// with WORD_FIELDS in web/prz-layout.js.
struct WebWord {
    int32_t x;           // left edge in the window
    int32_t y;           // its line's top in the document
    int32_t top;         // the word's own top (a Latin word stands lower)
    int32_t font;        // 0 the Persian font, 1 the Latin one (WordFont)
    int32_t width;       // the sum of its glyphs' widths
    int32_t line;        // index of its line, from 0
    int32_t glyphStart;  // its glyph bytes in przGlyphs()
    int32_t glyphLength;
    int32_t textStart;  // the document bytes it was made from, the byte that ended it included
    int32_t textEnd;
};
static_assert(sizeof(WebWord) == 40, "ten fields, no padding");

struct Result {
    int32_t wordCount;
    int32_t lineCount;
    int32_t documentHeight;
    int32_t lineStep;  // as the layout bounded it
    int32_t latinDrop;
};

// Every word takes at least one byte of the text, and draws at most one byte
// more than it takes (a Persian word's leading blank).
constexpr int32_t MaxWords = MaxDocumentBytes;
constexpr int32_t MaxGlyphs = 2 * MaxDocumentBytes;

unsigned char text[MaxDocumentBytes + 1];
PageMeasures measures;
WebWord words[MaxWords];
unsigned char glyphs[MaxGlyphs];
PageLine lines[MaxDocumentBytes];
Result result;

}  // namespace
}  // namespace prz::web

using namespace prz;
using namespace prz::web;

// The document goes here: at most MaxDocumentBytes bytes and a NUL after them.
PRZ_EXPORT(przText) unsigned char* przText()
{
    return text;
}

PRZ_EXPORT(przTextCapacity) int32_t przTextCapacity()
{
    return MaxDocumentBytes;
}

// The caller fills persianWidths and latinWidths for the codes 32 to 255.
PRZ_EXPORT(przMeasures) PageMeasures* przMeasures()
{
    return &measures;
}

PRZ_EXPORT(przWords) const WebWord* przWords()
{
    return words;
}

PRZ_EXPORT(przGlyphs) const unsigned char* przGlyphs()
{
    return glyphs;
}

PRZ_EXPORT(przResult) const Result* przResult()
{
    return &result;
}

// The Persian display face of a font choice ("pcfont").
PRZ_EXPORT(przPersianFace) const char* przPersianFace(int32_t fontChoice)
{
    return persianFaceName(fontChoice);
}

// Lays out the text (NUL-terminated within its first textLength + 1 bytes)
// with the widths in przMeasures() and the Persian font's line height
// (height and external leading) and ascent, the Latin font's ascent and the
// window's width, as the plug-in's painter takes them from the device.
// Returns the number of words.
PRZ_EXPORT(przLayOut)
int32_t przLayOut(int32_t textLength, int32_t lineHeight, int32_t persianAscent, int32_t latinAscent,
                  uint32_t windowWidth)
{
    const int32_t length = textLength < 0 ? 0 : textLength > MaxDocumentBytes ? MaxDocumentBytes : textLength;
    text[length] = 0;
    completeWidths(measures.persianWidths);
    completeWidths(measures.latinWidths);
    measures.lineStep = boundLineStep(lineHeight);
    measures.windowWidth = boundWindowWidth(windowWidth);
    measures.latinDrop = latinDrop(true, persianAscent, latinAscent);

    PageLayout page{};
    page.capacity = length > 0 ? length : 1;  // a document of n bytes has at most n lines
    page.lines = lines;

    // The tokenizer run in step with the layout gives each word's bytes.
    unsigned char word[MaxWordLength + 1];
    int16_t wordLength = 0;
    int32_t readPos = 0;
    int32_t count = 0, glyphCount = 0;
    const int32_t height = layOutPage(text, measures, &page, [&](const PlacedWord& placed) {
        const int32_t start = readPos;
        nextWord(word, wordLength, text, readPos);
        words[count++] = {placed.x,      placed.y, placed.top, int32_t(placed.font), placed.width, 0, glyphCount,
                          placed.length, start,    readPos};
        for (int32_t i = 0; i < placed.length; ++i) glyphs[glyphCount++] = placed.bytes[i];
    });
    // Each line starts at the first word whose bytes begin where it does.
    for (int32_t i = 0, line = 0; i < count; ++i) {
        if (line + 1 < page.lineCount && lines[line + 1].start == words[i].textStart) ++line;
        words[i].line = line;
    }
    result = {count, page.lineCount, height, measures.lineStep, measures.latinDrop};
    return count;
}
