// Fuzz body: arbitrary documents through the tokenizer, the shaper and a
// whole paint, at arbitrary window sizes, character widths, line heights and
// scroll offsets. On every word it checks what the painter relies on and that
// the tuned engine agrees with the plain one on every byte; every paint must
// draw what the plain layout draws, where it draws it, in the same font. A
// width looked up outside the painter's tables, like any read or write out of
// bounds, is AddressSanitizer's to catch.
//
// Input: the paint's parameters (PaintParameters, read in order), then the
// document bytes, cut at 31999 as the stream intake cuts a file.
#include "engine/engine.h"
#include "npapi/host_services.h"
#include "standin/counting_allocator.h"
#include "tests/fake_win32/fake_win32.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/plain_engine.h"
#include "tests/support/plain_layout.h"
#include "view/painter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using prz::WordClass;

bool isBreak(unsigned char b)
{
    return b == 0x0A || b == 0x0D;
}
// Consumed with the word before, belonging to none.
bool endsWord(unsigned char b)
{
    return isBreak(b) || b == 0xA0;
}

// The shaped string: a blank, then one code from 32 to 255 for each letter
// left after merging (a merge joins two letters), then the NUL.
void checkShaped(const unsigned char* word, size_t n)
{
    std::vector<unsigned char> out(n + 2, 0xEE);  // exactly what the shaper may use
    prz::shapeWord(word, out.data());
    const size_t m = strnlen(reinterpret_cast<const char*>(out.data()), out.size());
    FUZZ_CHECK(m < out.size());
    FUZZ_CHECK(out[0] == ' ');
    FUZZ_CHECK(m <= n + 1 && m >= 1 + (n + 1) / 2);
    for (size_t i = 1; i < m; ++i) FUZZ_CHECK(out[i] >= 32);

    unsigned char plain[prz::MaxShapedLength];
    prz::plain::shapeWord(word, plain);
    FUZZ_CHECK(std::memcmp(out.data(), plain, m + 1) == 0);
}

// One pass of nextWord over the whole text, as a paint makes it.
void checkWords(const unsigned char* text, int32_t textLength)
{
    std::string kept;  // the bytes of every word, in order
    int32_t readPos = 0;
    int32_t plainReadPos = 0;
    while (text[readPos] != 0) {
        const int32_t start = readPos;
        unsigned char word[prz::MaxWordLength + 1];
        int16_t length = 0x7777;
        const WordClass wordClass = prz::nextWord(word, length, text, readPos);

        unsigned char plainWord[prz::MaxWordLength + 1];
        int16_t plainLength = 0x7777;
        FUZZ_CHECK(prz::plain::nextWord(plainWord, plainLength, text, plainReadPos) == wordClass);
        FUZZ_CHECK(plainLength == length && plainReadPos == readPos);
        FUZZ_CHECK(std::strcmp(reinterpret_cast<char*>(plainWord), reinterpret_cast<char*>(word)) == 0);

        FUZZ_CHECK(readPos > start && readPos <= textLength);  // moves on, never past the NUL
        const size_t n = strnlen(reinterpret_cast<const char*>(word), sizeof word);
        FUZZ_CHECK(n <= size_t(prz::MaxWordLength));
        const int32_t consumed = readPos - start;

        const bool emptyLine = consumed == 1 && isBreak(text[start]);
        if (emptyLine) {  // a line break with no word before it stands as one blank
            FUZZ_CHECK(length == -1 && n == 1 && word[0] == ' ' && wordClass == WordClass::Empty);
            continue;
        }
        // The word is the text at its place; a separator or a line break
        // after it is consumed, any other end is left for the next word.
        FUZZ_CHECK(std::memcmp(word, text + start, n) == 0);
        FUZZ_CHECK(size_t(length < 0 ? -length : length) == n);
        if (consumed == int32_t(n) + 1) {
            FUZZ_CHECK(endsWord(text[readPos - 1]));
            FUZZ_CHECK((length < 0) == isBreak(text[readPos - 1]));
        } else {
            FUZZ_CHECK(consumed == int32_t(n) && length >= 0 && n > 0);
            const unsigned char next = text[readPos];
            FUZZ_CHECK(next == 0 || n == size_t(prz::MaxWordLength) || (next >= 0x80) != (word[0] >= 0x80));
        }
        kept.append(reinterpret_cast<const char*>(word), n);

        // The class: one script per word; a word below 0x80 takes the class of its last byte.
        if (n == 0) {
            FUZZ_CHECK(wordClass == WordClass::Empty);
        } else if (word[0] >= 0x80) {
            FUZZ_CHECK(wordClass == WordClass::Persian);
            for (size_t i = 0; i < n; ++i) FUZZ_CHECK(word[i] >= 0x80);
            checkShaped(word, n);
        } else {
            for (size_t i = 0; i < n; ++i) FUZZ_CHECK(word[i] < 0x80);
            const bool digit = word[n - 1] >= '0' && word[n - 1] <= '9';
            FUZZ_CHECK(wordClass == (digit ? WordClass::Digits : WordClass::Latin));
        }
    }
    FUZZ_CHECK(readPos == textLength);

    // Together the words hold every byte of the text but separators and line breaks.
    std::string expected;
    for (int32_t i = 0; i < textLength; ++i)
        if (!endsWord(text[i])) expected += char(text[i]);
    FUZZ_CHECK(kept == expected);
}

struct PaintParameters {
    uint16_t windowWidth, windowHeight;
    uint16_t scrollOffset;  // of the second paint; the first is at the top
    int16_t tmHeight, tmExternalLeading;
    uint8_t persianWidths[8], latinWidths[8];  // the width of code c is entry c % 8
    bool metricsFail;

    explicit PaintParameters(prz::fuzz::FuzzInput& in)
    {
        windowWidth = in.u16();
        windowHeight = in.u16();
        scrollOffset = in.u16();
        tmHeight = int16_t(in.u16());
        tmExternalLeading = int16_t(in.u16());
        for (uint8_t& w : persianWidths) w = in.byte();
        for (uint8_t& w : latinWidths) w = in.byte();
        metricsFail = in.byte() & 1;
    }
};

const char* const persianFace = "Kavandi";
const char* const latinFace = "Arial";

// paintPage's calls against the plain layout of the same page.
void checkPaint(prz::ViewInstance& instance, HDC dc, const prz::plain::Layout& expected)
{
    fake::clearCalls();
    paintPage(&instance, dc);
    const std::vector<fake::TextOut>& drawn = fake::textOuts();
    FUZZ_CHECK(drawn.size() == expected.drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        const prz::plain::DrawnWord& e = expected.drawn[i];
        FUZZ_CHECK(drawn[i].x == e.x && drawn[i].y == e.y && drawn[i].text == e.bytes);
        FUZZ_CHECK(drawn[i].font == (e.latinFont ? instance.latinFont : instance.persianFont));
    }
    FUZZ_CHECK(instance.documentHeight == expected.documentHeight);
    FUZZ_CHECK(fake::selectedFont(dc) == fake::stockFont());  // the device context's font given back
    FUZZ_CHECK(fake::faults().empty());
}

// Two paints of one instance: the first at the top of a fresh instance, the
// second scrolled; with a kept layout, which the second paint reuses, and
// without one.
void checkPaints(const PaintParameters& p, const unsigned char* document, size_t documentLength, bool keepLayout)
{
    fake::reset();
    int persianWidths[256], latinWidths[256];
    for (int code = 0; code < 256; ++code) {
        persianWidths[code] = p.metricsFail ? 0 : p.persianWidths[code % 8];
        latinWidths[code] = p.metricsFail ? 0 : p.latinWidths[code % 8];
        fake::setCharWidth(persianFace, (unsigned char)code, p.persianWidths[code % 8]);
        fake::setCharWidth(latinFace, (unsigned char)code, p.latinWidths[code % 8]);
    }
    fake::setTextMetrics(persianFace, p.tmHeight, p.tmExternalLeading);
    if (p.metricsFail) fake::failMetrics();
    // The line height as the painter takes it: no metrics count as 0, and it
    // is held within 0..32767 so that a full buffer of line breaks stays in 32 bits.
    const int64_t lineStep =
        p.metricsFail ? 0 : std::clamp<int64_t>(int64_t(p.tmHeight) + p.tmExternalLeading, 0, 32767);

    std::vector<unsigned char> text(prz::TextBufferSize, 0);  // as NPP_New allocates it
    std::memcpy(text.data(), document, documentLength);
    NPWindow record = {};
    record.width = p.windowWidth;
    record.height = p.windowHeight;
    prz::ViewInstance instance = {};
    instance.window = &record;
    instance.text = text.data();
    instance.textLength = int32_t(documentLength);
    instance.persianFont = prz::createPageFont(-24, persianFace);
    instance.latinFont = prz::createPageFont(-20, latinFace);
    instance.scrollBar = fake::createWindow("scrollbar");
    const HDC dc = fake::createDC("window");
    if (keepLayout) prz::prepareLayout(&instance);

    prz::plain::Page page = {text.data(), p.windowWidth, p.windowHeight, 0, persianWidths, latinWidths, lineStep};
    checkPaint(instance, dc, prz::plain::layOut(page));
    FUZZ_CHECK(instance.lineStep == lineStep);
    instance.scrollOffset = p.scrollOffset;
    page.scrollOffset = p.scrollOffset;
    checkPaint(instance, dc, prz::plain::layOut(page));
    if (keepLayout) FUZZ_CHECK(instance.layout && instance.layout->lineCount >= 0);
    prz::releaseLayout(&instance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    prz::fuzz::FuzzInput in = {data, size};
    const PaintParameters parameters(in);
    const size_t cut = in.size < size_t(prz::MaxDocumentBytes) ? in.size : size_t(prz::MaxDocumentBytes);
    // The text up to its first NUL, in a buffer of exactly its size, so that
    // a read past the NUL is caught.
    const size_t textLength = strnlen(reinterpret_cast<const char*>(in.data), cut);
    std::vector<unsigned char> text(in.data, in.data + textLength);
    text.push_back(0);
    checkWords(text.data(), int32_t(textLength));
    standin::releaseAllBlocks();
    NPNetscapeFuncs host = standin::hostTable();
    hostFuncs = &host;
    checkPaints(parameters, in.data, cut, true);
    checkPaints(parameters, in.data, cut, false);
    hostFuncs = nullptr;
    FUZZ_CHECK(standin::allocatorCounts().live == 0);
    return 0;
}
