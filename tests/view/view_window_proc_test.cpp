// viewWindowProc: scroll codes with their clamps and truncations, which
// messages are passed on, paint and focus, and windows nobody listed.
#include "tests/view/view_fixture.h"

namespace {

// Sends messages to one fake window that an instance has taken over and compares the result, the
// instance's fields and the recorded calls with expected values. SetUp attaches the window through
// NPP_SetWindow, which puts viewWindowProc in place, and then clears the log of that first
// attachment and paint. Tests write the scroll fields through v, send a message and read the same
// fields back. The table tests run all rows on this one window, so a row has to set whatever state
// it depends on.
struct ViewWindowProcTest : ViewTest {
    HWND window = nullptr;
    prz::ViewInstance* v = nullptr;

    void SetUp() override
    {
        ViewTest::SetUp();
        window = fake::createWindow("browser");
        NPP_t& instance = newInstance();
        NPP_SetWindow(&instance, &record(window, 0, 0, 400, 300));
        v = view(instance);
        fake::clearCalls();
    }
};

struct ScrollCase {
    const char* name;
    // The scroll code and the thumb position, which travel in the low and high word of wParam.
    int code, thumb;
    int32_t offset, documentHeight, lineStep;
    // The offset after the message, kept between 0 and documentHeight. A page is four line steps:
    // 950 + 4 * 20 = 1030 becomes 1000, and 50 - 80 = -30 becomes 0. A thumb position is a
    // percentage of the height, cut to a whole number: 33 * 1001 / 100 = 330.33 gives 330.
    int32_t newOffset;
    // The new offset as a percentage of the height, cut and not rounded: 500 * 100 / 1001 = 49.95
    // gives 49, so a thumb dropped at 50 comes to rest at 49. With a height of 0 there is nothing
    // to divide by, and the bar stays at 0.
    int position;
};

// clang-format off
const ScrollCase scrollCases[] = {
    //  name                         code              thumb offset   height  step  new     bar
    {"line up at the top",           SB_LINEUP,        0,    0,       1000,   20,   0,      0},
    {"line up",                      SB_LINEUP,        0,    100,     1000,   20,   80,     8},
    {"line down",                    SB_LINEDOWN,      0,    0,       1000,   20,   20,     2},
    {"line down at the bottom",      SB_LINEDOWN,      0,    1000,    1000,   20,   1000,   100},
    {"page up",                      SB_PAGEUP,        0,    100,     1000,   20,   20,     2},
    {"page up past the top",         SB_PAGEUP,        0,    50,      1000,   20,   0,      0},
    {"page down: four lines",        SB_PAGEDOWN,      0,    0,       1000,   20,   80,     8},
    {"page down past the bottom",    SB_PAGEDOWN,      0,    950,     1000,   20,   1000,   100},
    {"thumb 50 of 1001",             SB_THUMBPOSITION, 50,   0,       1001,   20,   500,    49},
    {"tracking 33 of 1001",          SB_THUMBTRACK,    33,   0,       1001,   20,   330,    32},
    {"thumb 100",                    SB_THUMBPOSITION, 100,  0,       1001,   20,   1001,   100},
    {"thumb beyond the range",       SB_THUMBTRACK,    65535, 0,      1001,   20,   1001,   100},
    {"top",                          SB_TOP,           0,    500,     1000,   20,   0,      0},
    {"bottom",                       SB_BOTTOM,        0,    0,       1000,   20,   1000,   100},
    {"end of scrolling",             SB_ENDSCROLL,     0,    500,     1000,   20,   500,    50},
    {"unknown code",                 9,                0,    300,     1000,   20,   300,    30},
    {"no document: line down",       SB_LINEDOWN,      0,    0,       0,      20,   0,      0},
    {"no document: bottom",          SB_BOTTOM,        0,    0,       0,      20,   0,      0},
    {"long document: bottom",        SB_BOTTOM,        0,    0,       700000, 20,   700000, 100},
    {"long document: line up",       SB_LINEUP,        0,    700000,  700000, 20,   699980, 99},
    {"long document: thumb 99",      SB_THUMBPOSITION, 99,   0,       700000, 20,   693000, 99},
};
// clang-format on

// Every code: offset, bar, the text area repainted, the message passed on.
TEST_F(ViewWindowProcTest, ScrollCodes)
{
    for (const ScrollCase& c : scrollCases) {
        // All three fields are set for each row, because the message before has changed the
        // offset.
        v->scrollOffset = c.offset;
        v->documentHeight = c.documentHeight;
        v->lineStep = c.lineStep;
        fake::clearCalls();
        // The casts come before the shift: 65535 << 16 doesn't fit into an int. Thumb 50 with
        // SB_THUMBPOSITION, which is 4, makes 50 * 65536 + 4 = 3276804.
        const WPARAM wParam = WPARAM(c.code) | WPARAM(c.thumb) << 16;
        EXPECT_EQ(fake::sendMessage(window, WM_VSCROLL, wParam, 0), fake::BrowserResult) << c.name;
        EXPECT_EQ(v->scrollOffset, c.newOffset) << c.name;
        // The same three calls are expected for each row, also where the offset doesn't change, as
        // at the end of scrolling or for the unknown code. The browser's procedure comes last, and
        // its result is the one returned.
        const std::vector<fake::Call> expected = {
            {"SetScrollPos", "browser/scrollbar", "2," + std::to_string(c.position) + ",1"},
            {"InvalidateRect", "browser", "20,20,400,300,1"},
            {"CallWindowProcA", "browser", "browserProc,WM_VSCROLL," + std::to_string(wParam) + ",0"},
        };
        EXPECT_TRUE(fake::sameCalls(expected, fake::calls())) << c.name;
    }
}

TEST_F(ViewWindowProcTest, ScrolledAreaFollowsTheRecordsSize)
{
    v->documentHeight = 1000;
    // This is the record that SetUp handed to NPP_SetWindow. The instance keeps a pointer to it,
    // so the new size counts without another NPP_SetWindow. Width and height are used directly as
    // the right and bottom edge: 640 and 480, not 660 and 500.
    records.back().width = 640;
    records.back().height = 480;
    fake::sendMessage(window, WM_VSCROLL, SB_LINEDOWN);
    static const fake::Call expected[] = {{"InvalidateRect", "browser", "20,20,640,480,1"}};
    EXPECT_TRUE(fake::sameCalls(expected, fake::calls({"InvalidateRect"})));
}

// The next paint shows the band that the scroll chose.
TEST_F(ViewWindowProcTest, PaintAfterScrollingDrawsAtTheNewOffset)
{
    // Without a height the offset would be held at 0 and the line down would have no effect.
    v->documentHeight = 1000;
    v->lineStep = 20;
    fake::sendMessage(window, WM_VSCROLL, SB_LINEDOWN);
    fake::clearCalls();
    EXPECT_EQ(fake::sendMessage(window, WM_PAINT), 0);
    // The background is erased by sending WM_ERASEBKGND to the browser's procedure, with the DC as
    // wParam, between BeginPaint and EndPaint.
    static const fake::Call expected[] = {
        {"BeginPaint", "browser", ""},
        {"CallWindowProcA", "browser", "browserProc,WM_ERASEBKGND,browser,0"},
        {"EndPaint", "browser", ""},
    };
    EXPECT_TRUE(fake::sameCalls(expected, fake::calls({"BeginPaint", "CallWindowProcA", "EndPaint"})));
    EXPECT_EQ(v->scrollOffset, 20);
    // The paint lays the page out anew and overwrites the 1000 set above, while the offset of 20
    // is left as the scroll chose it.
    EXPECT_EQ(v->documentHeight, 40);  // the empty page's layout
    EXPECT_FALSE(fake::window(window)->invalid);
}

struct PassOnCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // If true, the browser's procedure is called once and its result returned. If false, the
    // message ends in viewWindowProc with 0.
    bool passedOn;
};

// clang-format off
const PassOnCase passOnCases[] = {
    {"paint",            WM_PAINT,          0,       0,  false},
    {"focus",            WM_SETFOCUS,       0,       0,  false},
    {"palette changed",  WM_PALETTECHANGED, 7,       0,  false},
    {"command",          WM_COMMAND,        9,       5,  true},
    {"scroll",           WM_VSCROLL,        8,       0,  true},
    {"erase background", WM_ERASEBKGND,     0,       0,  true},
    {"mouse move",       0x0200,            1,       0x00050006, true},
    {"size",             0x0005,            0,       0x012C0190, true},
    {"high message",     0x8001,            ~WPARAM(0), -1, true},
};
// clang-format on

TEST_F(ViewWindowProcTest, WhichMessagesArePassedOn)
{
    for (const PassOnCase& c : passOnCases) {
        fake::clearCalls();
        const LRESULT result = fake::sendMessage(window, c.message, c.wParam, c.lParam);
        // Both ways of passing a message on are collected, so a call to DefWindowProcA can't go
        // unnoticed for a message that should go to the browser or nowhere.
        const std::vector<fake::Call> passed = fake::calls({"CallWindowProcA", "DefWindowProcA"});
        EXPECT_EQ(result, c.passedOn ? fake::BrowserResult : 0) << c.name;
        // Stops on a wrong count, since the checks below read element 0.
        ASSERT_EQ(passed.size(), c.passedOn ? 1u : 0u) << c.name;
        if (c.passedOn) {
            EXPECT_EQ(passed[0].call, "CallWindowProcA") << c.name;
            // "browserProc," is 12 characters long, so this compares just the procedure's name and
            // leaves the message out.
            EXPECT_EQ(passed[0].args.substr(0, 12), "browserProc,") << c.name;
        }
    }
}

TEST_F(ViewWindowProcTest, ParametersArePassedOnUnchanged)
{
    fake::sendMessage(window, 0x0200, 1, 0x00050006);
    fake::sendMessage(window, WM_COMMAND, 0x00010009, 0x1234);
    // The log shows the parameters in decimal: 0x00050006 is 5 * 65536 + 6 = 327686, 0x00010009 is
    // 65545 and 0x1234 is 4660. Both words must come through, so a parameter cut to 16 bits would
    // fail.
    static const fake::Call expected[] = {
        {"CallWindowProcA", "browser", "browserProc,0x200,1,327686"},
        {"CallWindowProcA", "browser", "browserProc,WM_COMMAND,65545,4660"},
    };
    EXPECT_TRUE(fake::sameCalls(expected, fake::calls({"CallWindowProcA"})));
}

TEST_F(ViewWindowProcTest, FocusGoesToTheScrollBar)
{
    fake::sendMessage(window, WM_SETFOCUS);
    EXPECT_EQ(fake::focus(), v->scrollBar);
}

// A window that no listed instance has, the window of a destroyed instance
// among them: the message is handled as a window without a procedure of
// its own would handle it.
TEST_F(ViewWindowProcTest, WindowWithoutInstanceGoesToDefWindowProc)
{
    // The window has viewWindowProc from the start and no instance behind it, so there is no saved
    // procedure to call and DefWindowProcA has to take over.
    const HWND stranger = fake::createWindow("stranger", {0, 0, 100, 100}, prz::viewWindowProc);
    fake::sendMessage(stranger, WM_PAINT);
    fake::sendMessage(stranger, WM_VSCROLL, SB_LINEDOWN);
    fake::sendMessage(stranger, WM_COMMAND, 0, 0);
    fake::sendMessage(stranger, WM_SETFOCUS);
    static const fake::Call expected[] = {
        {"DefWindowProcA", "stranger", "WM_PAINT,0,0"},
        {"DefWindowProcA", "stranger", "WM_VSCROLL,1,0"},
        {"DefWindowProcA", "stranger", "WM_COMMAND,0,0"},
        {"DefWindowProcA", "stranger", "WM_SETFOCUS,0,0"},
    };
    EXPECT_TRUE(fake::sameCalls(expected, fake::calls()));
    // Without an instance there is no scroll bar to receive the focus, so WM_SETFOCUS leaves it
    // where it was.
    EXPECT_EQ(fake::focus(), nullptr);
    // Called directly, since there is no window to send to, and only after the log was compared,
    // so that it can't add to the expected calls.
    EXPECT_EQ(prz::viewWindowProc(nullptr, WM_PAINT, 0, 0), 0);
}

}  // namespace
