// The page layout with fonts of known widths: placement right to left, wrap,
// line breaks, fonts by word class, the lines it keeps, and the same words
// placed again from those lines.
#include "engine/page_layout.h"
#include "tests/support/drawn_word.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using prz::PageLine;
using prz::PlacedWord;
using prz::WordFont;

using Word = support::DrawnWord;

// Copies the word out of the callback's argument, by its length and not up to a NUL, so the
// records can be compared after the layout has returned. Persian words arrive already shaped: the
// byte 0xC8 is recorded as " [", codes 32 and 91.
Word wordOf(const PlacedWord& w)
{
    return {w.x, w.y, std::string(reinterpret_cast<const char*>(w.bytes), size_t(w.length)),
            w.font == WordFont::Latin ? 'L' : 'P'};
}

// Every width 10 in both fonts, lines 20 apart.
prz::PageMeasures measures(int32_t windowWidth, int width = 10)
{
    // Zeroing first leaves latinDrop at 0, so a word's top is moved only in the test that sets it.
    prz::PageMeasures m = {};
    for (int c = 0; c < 256; ++c) m.persianWidths[c] = m.latinWidths[c] = width;
    m.lineStep = 20;
    m.windowWidth = windowWidth;
    return m;
}

// The pointer is into the string itself, which must outlive its use; c_str() supplies the NUL that
// ends the text.
const unsigned char* bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.c_str());
}

// What one run of layOutPage gave. lineCount is held apart from lines because it can be -1, which
// the size of a vector cannot show.
struct LaidOut {
    std::vector<Word> words;
    int32_t documentHeight;
    std::vector<PageLine> lines;
    int32_t lineCount;
};

LaidOut layOut(const std::string& text, const prz::PageMeasures& m)
{
    LaidOut out;
    // A line starts with a word and a word takes at least one byte of text, so this is always room
    // enough.
    out.lines.resize(text.size() + 1);
    prz::PageLayout kept = {};
    kept.capacity = int32_t(out.lines.size());
    kept.lines = out.lines.data();
    out.documentHeight =
        prz::layOutPage(bytes(text), m, &kept, [&](const PlacedWord& w) { out.words.push_back(wordOf(w)); });
    EXPECT_EQ(kept.documentHeight, out.documentHeight);
    EXPECT_TRUE(prz::sameMeasures(kept.measures, m));
    out.lineCount = kept.lineCount;
    // A count of -1 must not reach resize, where it would turn into a huge size.
    out.lines.resize(size_t(std::max(kept.lineCount, 0)));
    return out;
}

// Places words from the kept lines alone, over the whole range given; the caller may pass a single
// line taken from the middle of a page.
std::vector<Word> placeAgain(const std::string& text, const prz::PageMeasures& m, const std::vector<PageLine>& lines)
{
    std::vector<Word> words;
    prz::placeLines(bytes(text), m, lines.data(), 0, int32_t(lines.size()),
                    [&](const PlacedWord& w) { words.push_back(wordOf(w)); });
    return words;
}

// Words are listed as x, y, bytes and font. The first line has y 40 and its right edge is 10
// inside the window: at width 200, "ab" takes 20 from 190 and stands at x 170, and "cd" follows at
// 150. A word stays on the line only if its x is above 20. At width 51 "ab" gets 51 - 10 - 20 = 21
// and stays; at width 50 it gets 20 and moves down to y 60, even though the line was still empty.
struct LayoutCase {
    const char* name;
    std::string text;
    int32_t width;
    std::vector<Word> words;
    int32_t documentHeight;
};

// clang-format off
const LayoutCase layoutCases[] = {
    {"words run right to left", "ab\xA0" "cd", 200,
     {{170, 40, "ab", 'L'}, {150, 40, "cd", 'L'}}, 40},
    {"room 1 keeps the word, at x 21", "ab", 51,
     {{21, 40, "ab", 'L'}}, 40},
    {"room 0 starts a new line", "ab", 50,
     {{20, 60, "ab", 'L'}}, 60},
    {"line break", "ab\ncd", 200,
     {{170, 40, "ab", 'L'}, {170, 60, "cd", 'L'}}, 60},
    {"break after the last word", "ab\r", 200,
     {{170, 40, "ab", 'L'}}, 60},
    {"empty line: a blank, Persian font", "ab\n\ncd", 200,
     {{170, 40, "ab", 'L'}, {180, 60, " ", 'P'}, {170, 80, "cd", 'L'}}, 80},
    {"CR LF: the LF is an empty line", "ab\r\ncd", 200,
     {{170, 40, "ab", 'L'}, {180, 60, " ", 'P'}, {170, 80, "cd", 'L'}}, 80},
    {"separator alone: an empty word", "\xA0" "ab", 200,
     {{190, 40, "", 'P'}, {170, 40, "ab", 'L'}}, 40},
    {"digits: Latin widths, Persian font", "ab12", 200,
     {{150, 40, "ab12", 'P'}}, 40},
    {"a wider word than the line", "abcdefghijkl\xA0xy", 100,
     {{-30, 60, "abcdefghijkl", 'L'}, {70, 80, "xy", 'L'}}, 80},
    {"new line and a break: two steps", "abc\nd", 50,
     {{10, 60, "abc", 'L'}, {30, 80, "d", 'L'}}, 80},
    {"blanks inside a Latin word do not split it", "aaaa bbbb", 100,
     {{0, 60, "aaaa bbbb", 'L'}}, 60},
    {"a window of 30 pixels", "a\xA0" "b", 30,
     {{10, 60, "a", 'L'}, {10, 80, "b", 'L'}}, 80},
    {"a blank between Persian words is a Latin word of its own", "\xC8 \xC8 a", 200,
     {{170, 40, " [", 'P'}, {160, 40, " ", 'L'}, {140, 40, " [", 'P'}, {120, 40, " a", 'L'}}, 40},
    {"an empty word wraps when the line is full", "abcdefg\xA0\xA0", 100,
     {{20, 60, "abcdefg", 'L'}, {90, 80, "", 'P'}}, 80},
};
// clang-format on

TEST(PageLayoutTest, Placement)
{
    for (const LayoutCase& c : layoutCases) {
        const LaidOut page = layOut(c.text, measures(c.width));
        EXPECT_EQ(page.words, c.words) << c.name;
        // The height is the y of the last line reached, not its bottom edge: "ab" gives 40, while
        // "ab" with a break behind it gives 60 although no word stands on the second line.
        EXPECT_EQ(page.documentHeight, c.documentHeight) << c.name;
    }
}

// The kept lines place every word again where the whole layout put it, line
// by line, also for lines that wrapped, empty lines and empty words.
TEST(PageLayoutTest, KeptLinesPlaceTheSameWords)
{
    for (const LayoutCase& c : layoutCases) {
        const prz::PageMeasures m = measures(c.width);
        const LaidOut page = layOut(c.text, m);
        // With a count of -1 the lines would be empty and the comparison below would say nothing
        // about placing.
        ASSERT_GE(page.lineCount, 0) << c.name;
        EXPECT_EQ(placeAgain(c.text, m, page.lines), page.words) << c.name;
        // Writing i + 1 < size, not i < size - 1, keeps the unsigned size from wrapping round if
        // there are no lines.
        for (size_t i = 0; i + 1 < page.lines.size(); ++i) EXPECT_LT(page.lines[i].y, page.lines[i + 1].y) << c.name;
    }
}

TEST(PageLayoutTest, LinesRecordWhereEachLineStarts)
{
    // Separators and breaks belong to the word before them, so a line starts behind them. "cd"
    // stands at x 70 and "efghij" would come to 10, so it wraps and starts a line at byte 6. The
    // break at byte 12 ends that line, the one at byte 13 is an empty line of its own, and "k"
    // starts at 14.
    const LaidOut page = layOut("ab\ncd\xA0"
                                "efghij\n\nk",
                                measures(100));
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 40}, {3, 60}, {6, 80}, {13, 100}, {14, 120}};
    std::vector<std::pair<int32_t, int32_t>> lines;
    for (const PageLine& l : page.lines) lines.push_back({l.start, l.y});
    EXPECT_EQ(lines, expected);
}

// One line alone comes out as it did in the whole page; a line from the
// middle of a page of Persian words, digits and Latin words included.
TEST(PageLayoutTest, OneLineFromTheMiddle)
{
    // No separator stands between the rounds, so the two Persian letters that end one round run on
    // into the Persian word that opens the next.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "\xC8\xC7\xE4\xC7\xA0"
                "12\xA0"
                "word \xCF\xD1";
    const prz::PageMeasures m = measures(300, 7);
    const LaidOut page = layOut(text, m);
    ASSERT_GT(page.lines.size(), 10u);
    std::vector<Word> line7;
    // The y tells a line's words from the others, since no two kept lines of such a page share
    // one.
    for (const Word& w : page.words)
        if (w.y == page.lines[7].y) line7.push_back(w);
    EXPECT_EQ(placeAgain(text, m, {page.lines[7]}), line7);
}

// A Latin word stands on the Persian baseline: its top drops below the
// line's top by latinDrop; every other word keeps the line's top, and the
// line is still the line (its y).
TEST(PageLayoutTest, LatinWordsStandOnThePersianBaseline)
{
    prz::PageMeasures m = measures(200);
    m.latinDrop = 6;
    const std::string text = "ab\xA0\xC8\xA0"
                             "12\nab";
    std::vector<std::pair<int32_t, int32_t>> tops;  // y, top
    auto collect = [&](const PlacedWord& w) { tops.push_back({w.y, w.top}); };
    // Passing null for the kept lines is allowed: the words are placed and nothing is recorded.
    prz::layOutPage(bytes(text), m, nullptr, collect);
    // Only the two Latin words drop, 40 to 46 and 60 to 66. The digits "12" keep the line's top,
    // although they are measured with the Latin widths, because they are drawn in the Persian
    // font.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{40, 46}, {40, 40}, {40, 40}, {60, 66}};
    EXPECT_EQ(tops, expected);
    const LaidOut page = layOut(text, m);
    // collect adds to tops by reference, so the first run's entries must go before the second run
    // is compared.
    tops.clear();
    prz::placeLines(bytes(text), m, page.lines.data(), 0, int32_t(page.lines.size()), collect);
    EXPECT_EQ(tops, expected);
    EXPECT_EQ(prz::latinDrop(true, 30, 22), 8);
    EXPECT_EQ(prz::latinDrop(false, 30, 22), 0);
}

// Each placed word carries its line and the bytes it was taken from: the
// words take the text whole, one after another, and each line's first word
// begins where the line does; placed again, a line's words say the same.
TEST(PageLayoutTest, WordsKnowTheirLineAndText)
{
    using Taken = std::tuple<int32_t, int32_t, int32_t>;  // line, textStart, textEnd
    for (const LayoutCase& c : layoutCases) {
        const prz::PageMeasures m = measures(c.width);
        std::vector<PageLine> lines(c.text.size() + 1);
        prz::PageLayout kept = {};
        kept.capacity = int32_t(lines.size());
        kept.lines = lines.data();
        std::vector<Taken> whole;
        // Builds a callback that appends to the vector it is given, so the whole layout and the
        // second placing are recorded alike. It keeps a reference, so the vector must outlive the
        // call.
        auto take = [](std::vector<Taken>& out) {
            return [&out](const PlacedWord& w) { out.push_back({w.line, w.textStart, w.textEnd}); };
        };
        prz::layOutPage(bytes(c.text), m, &kept, take(whole));
        // An assertion, not an expectation, because front() and back() below need at least one
        // word.
        ASSERT_FALSE(whole.empty()) << c.name;
        EXPECT_EQ(std::get<1>(whole.front()), 0) << c.name;
        EXPECT_EQ(std::get<2>(whole.back()), int32_t(c.text.size())) << c.name;
        EXPECT_EQ(std::get<0>(whole.back()), kept.lineCount - 1) << c.name;
        for (size_t i = 0; i < whole.size(); ++i) {
            const auto [line, textStart, textEnd] = whole[i];
            const int32_t lineBefore = i == 0 ? -1 : std::get<0>(whole[i - 1]);
            const int32_t endBefore = i == 0 ? 0 : std::get<2>(whole[i - 1]);
            EXPECT_EQ(textStart, endBefore) << c.name << " word " << i;
            // Strictly less, even for an empty word, which still takes its separator. "ab", 0xA0,
            // "cd" gives the ranges 0 to 3 and 3 to 5.
            EXPECT_LT(textStart, textEnd) << c.name << " word " << i;
            EXPECT_TRUE(line == lineBefore || line == lineBefore + 1) << c.name << " word " << i;
            // Compares two truths: a word is on a new line exactly when it begins at that line's
            // start.
            EXPECT_EQ(line != lineBefore, textStart == lines[size_t(line)].start) << c.name << " word " << i;
        }
        std::vector<Taken> again;
        prz::placeLines(bytes(c.text), m, lines.data(), 0, kept.lineCount, take(again));
        EXPECT_EQ(again, whole) << c.name;
    }
}

// Three lines meet room for two. The layout still runs to the end, with height 40 + 2 * 20 = 80,
// but the count becomes -1, so a caller cannot take a partial list for the whole page.
TEST(PageLayoutTest, TooFewLinesKeepNone)
{
    const std::string text = "a\nb\nc";
    std::vector<PageLine> lines(2);
    prz::PageLayout kept = {};
    kept.capacity = 2;
    kept.lines = lines.data();
    int words = 0;
    const int32_t height = prz::layOutPage(bytes(text), measures(200), &kept, [&](const PlacedWord&) { ++words; });
    EXPECT_EQ(words, 3) << "every word is still placed";
    EXPECT_EQ(height, 80);
    EXPECT_EQ(kept.lineCount, -1);
}

TEST(PageLayoutTest, FirstLineFrom)
{
    // Two lines share y 60 to show that the first of equals is found. The answer is the first line
    // whose y is not less than the one asked for, or one past the last line when there is none, as
    // for 101.
    PageLine lines[] = {{0, 40}, {5, 60}, {9, 60}, {12, 100}};
    prz::PageLayout page = {};
    page.lines = lines;
    page.lineCount = 4;
    EXPECT_EQ(prz::firstLineFrom(page, 0), lines);
    EXPECT_EQ(prz::firstLineFrom(page, 41), lines + 1);
    EXPECT_EQ(prz::firstLineFrom(page, 60), lines + 1);
    EXPECT_EQ(prz::firstLineFrom(page, 61), lines + 3);
    EXPECT_EQ(prz::firstLineFrom(page, 101), lines + 4);
}

TEST(PageLayoutTest, Bounds)
{
    EXPECT_EQ(prz::boundLineStep(-3), 0);
    EXPECT_EQ(prz::boundLineStep(100005), prz::MaxLineStep);
    // The largest unsigned width would be -1 as an int32_t; the bound keeps it positive.
    EXPECT_EQ(prz::boundWindowWidth(0xFFFFFFFFu), 1 << 30);
    int32_t widths[256] = {};
    // Only the blank has a width here, so the 4s found for tab and NUL can only come from it.
    widths[' '] = 4;
    prz::completeWidths(widths);
    EXPECT_EQ(widths['\t'], 4);
    EXPECT_EQ(widths[0], 4);
}

}  // namespace
