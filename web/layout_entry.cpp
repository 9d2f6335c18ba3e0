// The WebAssembly entry points: the engine's page layout of one document,
// with the measures the caller took from its fonts, written out as a table of
// placed words that the page's script reads from the module's memory.
//
// Everything lives in fixed buffers of the module: the caller writes the
// document into przText() and the two fonts' widths into przMeasures(), calls
// przLayOut and reads przWords(), przGlyphs() and przResult(). One layout at a
// time; each call replaces the last. The script finds the fields of these
// records by name in przFields(), so that their places are said only here.
#include "engine/engine.h"
#include "engine/page_layout.h"

#include <stddef.h>

#define PRZ_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace prz::web {
namespace {

// One placed word, as the script reads it: 32-bit fields.
struct WebWord {
    int32_t x;           // left edge in the window
    int32_t y;           // its line's top in the document
    int32_t top;         // the word's own top (a Latin word stands lower)
    int32_t font;        // WordFont: 0 the Persian font, 1 the Latin one
    int32_t width;       // the sum of its glyphs' widths
    int32_t line;        // index of its line, from 0
    int32_t glyphStart;  // its glyph bytes in przGlyphs()
    int32_t glyphLength;
    int32_t textStart;  // the document bytes it was made from, the byte that ended it included
    int32_t textEnd;
};

struct Result {
    int32_t wordCount;
    int32_t lineCount;
    int32_t documentHeight;
    int32_t lineStep;  // as the layout bounded it
    int32_t latinDrop;
    int32_t glyphCount;  // bytes in przGlyphs()
};

// The layouts the script reads as 32-bit integers.
static_assert(int(WordFont::Persian) == 0 && int(WordFont::Latin) == 1, "WebWord.font");
static_assert(sizeof(WebWord) == 40 && offsetof(WebWord, font) == 12 && offsetof(WebWord, line) == 20 &&
                  offsetof(WebWord, glyphLength) == 28 && offsetof(WebWord, textEnd) == 36,
              "WebWord");
static_assert(sizeof(Result) == 24 && offsetof(Result, latinDrop) == 16 && offsetof(Result, glyphCount) == 20,
              "Result");
static_assert(sizeof(PageMeasures) == 2060 && offsetof(PageMeasures, latinWidths) == 1024 &&
                  offsetof(PageMeasures, latinDrop) == 2056,
              "PageMeasures");

// Where each field the script uses lies in its record, in bytes, and each
// record's size (the field "sizeof").
struct FieldPlace {
    const char* record;
    const char* field;
    int32_t offset;
};
// The script reads this record itself as three 32-bit integers.
static_assert(sizeof(FieldPlace) == 12 && offsetof(FieldPlace, offset) == 8, "FieldPlace");
#define PRZ_FIELD(Record, name)                                                                                        \
    {                                                                                                                  \
#Record, #name, int32_t(offsetof(Record, name))                                                                \
    }
#define PRZ_SIZE(Record)                                                                                               \
    {                                                                                                                  \
#Record, "sizeof", int32_t(sizeof(Record))                                                                     \
    }
// clang-format off
const FieldPlace fieldPlaces[] = {
    PRZ_SIZE(WebWord),
    PRZ_FIELD(WebWord, x),          PRZ_FIELD(WebWord, y),           PRZ_FIELD(WebWord, top),
    PRZ_FIELD(WebWord, font),       PRZ_FIELD(WebWord, width),       PRZ_FIELD(WebWord, line),
    PRZ_FIELD(WebWord, glyphStart), PRZ_FIELD(WebWord, glyphLength), PRZ_FIELD(WebWord, textStart),
    PRZ_FIELD(WebWord, textEnd),
    PRZ_SIZE(Result),
    PRZ_FIELD(Result, wordCount),   PRZ_FIELD(Result, lineCount),    PRZ_FIELD(Result, documentHeight),
    PRZ_FIELD(Result, lineStep),    PRZ_FIELD(Result, latinDrop),    PRZ_FIELD(Result, glyphCount),
    PRZ_SIZE(PageMeasures),
    PRZ_FIELD(PageMeasures, persianWidths), PRZ_FIELD(PageMeasures, latinWidths),
};
// clang-format on
#undef PRZ_FIELD
#undef PRZ_SIZE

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

// The records' fields: przFieldCount() entries of {record, field, offset}.
PRZ_EXPORT(przFields) const FieldPlace* przFields()
{
    return fieldPlaces;
}

PRZ_EXPORT(przFieldCount) int32_t przFieldCount()
{
    return int32_t(sizeof fieldPlaces / sizeof fieldPlaces[0]);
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

    int32_t count = 0, glyphCount = 0;
    const int32_t height = layOutPage(text, measures, &page, [&](const PlacedWord& placed) {
        words[count++] = {placed.x,    placed.y,   placed.top,    int32_t(placed.font), placed.width,
                          placed.line, glyphCount, placed.length, placed.textStart,     placed.textEnd};
        for (int32_t i = 0; i < placed.length; ++i) glyphs[glyphCount++] = placed.bytes[i];
    });
    result = {count, page.lineCount, height, measures.lineStep, measures.latinDrop, glyphCount};
    return count;
}
