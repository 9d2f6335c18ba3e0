// paintPage with fonts of known widths on the recording fake: the device
// calls of a paint, the visible band, fonts by word class, what the device
// context is left with, and the layout kept between paints.
#include "engine/engine.h"
#include "tests/fake_win32/fake_win32.h"
#include "tests/support/drawn_word.h"
#include "tests/view/test_host.h"
#include "view/painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Drawn = support::DrawnWord;

// Every width 10 in both fonts, lines 20 high, a window 200 x 300.
struct PainterTest : ::testing::Test {
    unsigned char buffer[prz::TextBufferSize];
    NPWindow area = {};
    prz::ViewInstance v = {};
    HDC dc = nullptr;

    void SetUp() override
    {
        fake::reset();
        testhost::install();
        fake::setCharWidths("Kavandi", 10);
        fake::setCharWidths("Arial", 10);
        fake::setTextMetrics("Kavandi", 18, 2);
        const HWND browser = fake::createWindow("browser");
        v.scrollBar = CreateWindowExA(0, "scrollbar", nullptr, 0, 0, 0, 0, 0, browser, nullptr, nullptr, nullptr);
        v.persianFont = prz::createPageFont(-24, "Kavandi");
        v.latinFont = prz::createPageFont(-20, "Arial");
        area.width = 200;
        area.height = 300;
        v.window = &area;
        v.text = buffer;
        buffer[0] = 0;
        dc = fake::createDC("dc");
    }

    void TearDown() override
    {
        prz::releaseLayout(&v);
        EXPECT_EQ(standin::allocatorCounts().live, 0);
        DeleteObject(v.persianFont);
        DeleteObject(v.latinFont);
        EXPECT_TRUE(fake::faults().empty()) << fake::faults().front();
    }

    void load(const std::string& text)
    {
        ASSERT_LT(text.size(), sizeof buffer);
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        v.textLength = int32_t(text.size());
        prz::prepareLayout(&v);
    }

    std::vector<Drawn> paint()
    {
        fake::clearCalls();
        prz::paintPage(&v, dc);
        std::vector<Drawn> drawn;
        for (const fake::TextOut& t : fake::textOuts())
            drawn.push_back({t.x, t.y, t.text, t.font == v.persianFont ? 'P' : t.font == v.latinFont ? 'L' : '?'});
        return drawn;
    }

    // The calls of a paint that lays the page out whole, as without a kept layout.
    std::vector<fake::Call> callsWithoutLayout()
    {
        prz::PageLayout* const kept = v.layout;
        v.layout = nullptr;
        paint();
        v.layout = kept;
        return fake::calls();
    }
};

TEST_F(PainterTest, CallsOfAPaint)
{
    load("ab\xA0"
         "12");
    const std::vector<Drawn> drawn = paint();
    static const fake::Call calls[] = {
        {"SetMapMode", "dc", "1"},
        {"SelectObject", "dc", "Kavandi/-24"},
        {"GetCharWidthA", "dc", "32,255"},
        {"SelectObject", "dc", "Arial/-20"},
        {"GetCharWidthA", "dc", "32,255"},
        {"GetTextMetricsA", "dc", ""},
        {"SelectObject", "dc", "Kavandi/-24"},
        {"GetTextMetricsA", "dc", ""},
        {"SelectObject", "dc", "Arial/-20"},
        {"TextOutA", "dc", "170,40,\"ab\",2"},
        {"SelectObject", "dc", "Kavandi/-24"},
        {"TextOutA", "dc", "150,40,\"12\",2"},
        {"SelectObject", "dc", "SYSTEM_FONT"},  // the font the device context had
    };
    EXPECT_TRUE(fake::sameCalls(calls, fake::calls()));
    EXPECT_EQ(v.documentHeight, 40);
    EXPECT_EQ(v.lineStep, 20);
    EXPECT_EQ(drawn.size(), 2u);

    paint();  // laid out already: the same calls
    EXPECT_TRUE(fake::sameCalls(calls, fake::calls()));
}

TEST_F(PainterTest, EmptyPage)
{
    EXPECT_TRUE(paint().empty());
    EXPECT_EQ(v.documentHeight, 40);
    EXPECT_TRUE(fake::calls({"SetScrollRange", "SetScrollPos", "TextOutA"}).empty());
}

// Persian words are shaped, measured with the Persian widths, drawn with
// the Persian font; a Latin word after them stands to their left.
TEST_F(PainterTest, PersianWordsAreShapedAndMeasuredInTheirFont)
{
    fake::setCharWidths("Kavandi", 7);
    const std::string persian = "\xC8\xD3";  // beh seen
    unsigned char shaped[prz::MaxShapedLength];
    prz::shapeWord(reinterpret_cast<const unsigned char*>(persian.c_str()), shaped);
    const std::string glyphs(reinterpret_cast<char*>(shaped));
    ASSERT_EQ(glyphs, " \xD4\x85");  // blank, seen final, beh initial
    load(persian + "ab");
    const std::vector<Drawn> expected = {
        {200 - 10 - 21, 40, glyphs, 'P'},
        {200 - 10 - 21 - 20, 40, "ab", 'L'},
    };
    EXPECT_EQ(paint(), expected);
}

// Latin words are drawn on the Persian words' baseline: the Persian font's
// ascent less the Latin font's below the line's top; the band is still the
// lines' tops.
TEST_F(PainterTest, LatinWordsDrawnOnThePersianBaseline)
{
    fake::setTextMetrics("Kavandi", 18, 2, 15);
    fake::setTextMetrics("Arial", 16, 0, 12);
    load("ab\xA0"
         "12\nab");
    area.height = 55;  // the second line's top (60) lies past the band
    const std::vector<Drawn> expected = {{170, 43, "ab", 'L'}, {150, 40, "12", 'P'}};
    EXPECT_EQ(paint(), expected);
}

// Control bytes (a tab) count as the blank does; no lookup leaves the tables.
TEST_F(PainterTest, ControlBytesCountTheBlanksWidth)
{
    fake::setCharWidth("Arial", ' ', 4);
    load("a\tb\x01\x1F");
    const std::vector<Drawn> expected = {{200 - 10 - (10 + 4 + 10 + 4 + 4), 40, "a\tb\x01\x1F", 'L'}};
    EXPECT_EQ(paint(), expected);
}

// The band starts at scrollOffset, whatever the bar shows: a line is drawn
// when its top lies in [scrollOffset, scrollOffset + window height].
TEST_F(PainterTest, BandFollowsTheScrollOffset)
{
    std::string text;
    for (int line = 0; line < 20; ++line) text += "a\n";  // lines at 40, 60, ... 420
    load(text);
    area.height = 100;
    v.scrollOffset = 60;
    std::vector<int> ys;
    for (const Drawn& d : paint()) ys.push_back(d.y);
    EXPECT_EQ(ys, (std::vector<int>{0, 20, 40, 60, 80, 100}));  // lines 60 to 160 inclusive

    v.scrollOffset = 59;  // line 40 still starts above the band, line 160 lies past it
    ys.clear();
    for (const Drawn& d : paint()) ys.push_back(d.y);
    EXPECT_EQ(ys, (std::vector<int>{1, 21, 41, 61, 81}));
}

// 31999 line breaks lay out far past 16 bits, and the end can be shown.
TEST_F(PainterTest, LongestDocumentLaysOutToItsEnd)
{
    load(std::string(prz::MaxDocumentBytes, '\n'));
    paint();
    ASSERT_EQ(v.documentHeight, 40 + prz::MaxDocumentBytes * 20);
    v.scrollOffset = v.documentHeight - 300;
    const std::vector<Drawn> drawn = paint();
    ASSERT_EQ(drawn.size(), 15u);  // the last 15 lines' tops fall in the band
    EXPECT_EQ(drawn.back().y, 280);
}

// Widths come from two calls per paint and fonts change only where the
// drawn word needs another; the device context gets its own font back.
TEST_F(PainterTest, NoDeviceCallsPerWord)
{
    std::string text;
    for (int i = 0; i < 50; ++i) text += "ab\xA0";
    load(text + "12");
    area.width = 4000;
    paint();
    EXPECT_EQ(fake::calls({"GetCharWidthA"}).size(), 2u);
    EXPECT_EQ(fake::calls({"GetTextMetricsA"}).size(), 2u);
    EXPECT_EQ(fake::calls({"TextOutA"}).size(), 51u);
    // clang-format off
    static const fake::Call selections[] = {
        {"SelectObject", "dc", "Kavandi/-24"},
        {"SelectObject", "dc", "Arial/-20"},
        {"SelectObject", "dc", "Kavandi/-24"},
        {"SelectObject", "dc", "Arial/-20"},    // the first Latin word
        {"SelectObject", "dc", "Kavandi/-24"},  // the digits
        {"SelectObject", "dc", "SYSTEM_FONT"},
    };
    // clang-format on
    EXPECT_TRUE(fake::sameCalls(selections, fake::calls({"SelectObject"})));
    EXPECT_EQ(fake::selectedFont(dc), fake::stockFont());
}

// A device that reports neither widths nor metrics: everything is 0 wide
// and 0 high, and the page still lays out.
TEST_F(PainterTest, DeviceWithoutMetrics)
{
    fake::failMetrics();
    load("ab\ncd");
    const std::vector<Drawn> expected = {{190, 40, "ab", 'L'}, {190, 40, "cd", 'L'}};
    EXPECT_EQ(paint(), expected);
    EXPECT_EQ(v.lineStep, 0);
    EXPECT_EQ(v.documentHeight, 40);
}

// A window wider than any screen still lays out in 32 bits: the first word
// ends 10 pixels left of the bounded right edge.
TEST_F(PainterTest, HugeWindowWidthIsBounded)
{
    load("ab");
    area.width = 0xFFFFFFFFu;
    const std::vector<Drawn> expected = {{(1 << 30) - 10 - 20, 40, "ab", 'L'}};
    EXPECT_EQ(paint(), expected);
}

TEST_F(PainterTest, LineStepIsBoundedToKeepLayoutIn32Bits)
{
    fake::setTextMetrics("Kavandi", 100000, 5);
    load("a\nb");
    paint();
    EXPECT_EQ(v.lineStep, 32767);
    EXPECT_EQ(v.documentHeight, 40 + 32767);
}

// The tokenizer's longest word, shaped with its leading blank, fits.
// A run of joining letters is cut after 255 bytes: the first word's last
// letter stands at its end (final form, not medial), as shapeWord shapes it.
TEST_F(PainterTest, LongestPersianWord)
{
    load(std::string(300, '\xC8'));  // beh, joining on both sides
    area.width = 100000;
    auto shaped = [](size_t letters) {
        const std::string word(letters, '\xC8');
        unsigned char out[prz::MaxShapedLength];
        prz::shapeWord(reinterpret_cast<const unsigned char*>(word.c_str()), out);
        return std::string(reinterpret_cast<char*>(out));
    };
    const std::vector<Drawn> drawn = paint();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, shaped(255));
    EXPECT_EQ(drawn[0].text.size(), 256u);
    EXPECT_EQ((unsigned char)drawn[0].text[1], 204);  // beh final
    EXPECT_EQ(drawn[1].text, shaped(45));
}

// A paint of a laid-out page places only the lines in the band; it draws
// exactly what a paint that lays the whole page out draws, call for call,
// at every offset and window height.
TEST_F(PainterTest, LaidOutPaintsDrawWhatAWholeLayoutDraws)
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "\xC8\xC7\xE4\xC7\xA0"
                "ab cd\xA0"
                "12\xA0" +
                std::string(i % 3, '\n');
    load(text);
    paint();
    ASSERT_NE(v.layout, nullptr);
    ASSERT_GT(v.layout->lineCount, 20);
    for (uint32_t height : {0u, 45u, 300u}) {
        area.height = height;
        for (int32_t offset = 0; offset <= v.documentHeight; offset += 13) {
            v.scrollOffset = offset;
            const std::vector<fake::Call> whole = callsWithoutLayout();
            paint();
            ASSERT_TRUE(fake::sameCalls(whole, fake::calls())) << "offset " << offset << ", height " << height;
        }
    }
}

struct Change {
    const char* name;
    void (*apply)(PainterTest&);
};

const Change changes[] = {
    {"window width", [](PainterTest& t) { t.area.width = 150; }},
    {"a Persian width", [](PainterTest&) { fake::setCharWidth("Kavandi", 0x85, 31); }},
    {"a Latin width", [](PainterTest&) { fake::setCharWidth("Arial", 'b', 27); }},
    {"the line step", [](PainterTest&) { fake::setTextMetrics("Kavandi", 25, 1); }},
    {"the text", [](PainterTest& t) { t.load("ab\nab\xA0\xC8\xD3\n"); }},
};

// The kept layout is made again when the text, the window width, a width
// or the line step is not what it was made with.
TEST_F(PainterTest, KeptLayoutIsRemadeWhenItsInputsChange)
{
    for (const Change& change : changes) {
        load("ab\xA0\xC8\xD3\xA0"
             "ab\n\xC8\xD3\xA0"
             "bb\xA0"
             "ab\xA0"
             "ab\xA0"
             "ab\xA0\xC8\xD3\xA0"
             "ab");
        area.width = 100;
        paint();
        change.apply(*this);
        const std::vector<fake::Call> whole = callsWithoutLayout();
        const int32_t height = v.documentHeight;
        paint();
        EXPECT_TRUE(fake::sameCalls(whole, fake::calls())) << change.name;
        EXPECT_EQ(v.documentHeight, height) << change.name;
        prz::releaseLayout(&v);
        fake::reset();
        SetUp();
    }
}

// Without room for a layout (the host refused it) every paint lays the page
// out whole, and draws the same.
TEST_F(PainterTest, WithoutRoomForALayout)
{
    standin::refuseAllocation(1);
    load("ab\ncd");
    EXPECT_EQ(v.layout, nullptr);
    const std::vector<Drawn> expected = {{170, 40, "ab", 'L'}, {170, 60, "cd", 'L'}};
    EXPECT_EQ(paint(), expected);
    EXPECT_EQ(paint(), expected);
}

// The block is kept while a new text fits it, and grows for a longer one.
TEST_F(PainterTest, LayoutRoomFollowsTheText)
{
    load(std::string(100, 'a'));
    prz::PageLayout* const first = v.layout;
    ASSERT_NE(first, nullptr);
    EXPECT_GE(first->capacity, 100);
    load("short");
    EXPECT_EQ(v.layout, first);
    load(std::string(5000, '\n'));
    ASSERT_NE(v.layout, nullptr);
    EXPECT_GE(v.layout->capacity, 5000);
    EXPECT_EQ(standin::allocatorCounts().live, 1);
    paint();
    EXPECT_EQ(v.layout->lineCount, 5000);
}

}  // namespace
