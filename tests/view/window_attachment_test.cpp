// NPP_SetWindow: taking the browser's window over, replacing and giving it
// back, the child controls, instanceList and findInstanceByWindow.
#include "tests/view/view_fixture.h"
#include "view/window_attachment.h"

#include <algorithm>

namespace {

// Drives NPP_SetWindow and NPP_Destroy with records for two fake windows, A and B, and checks who
// owns each window's procedure, which controls were made and how instanceList looks. The first
// tests compare whole call sequences, for which this filter drops calls such as those for fonts
// and text. The table tests then play strings of steps, first with one instance at a time, later
// with three at once, and compare the state. Controls of a window that was given back stay on it,
// so counts are taken as differences where several rows share a window.
std::vector<fake::Call> userCalls()
{
    return fake::calls({"SetWindowLongPtrA", "CallWindowProcA", "DefWindowProcA", "CreateWindowExA", "SetScrollRange",
                        "SetScrollPos", "MoveWindow", "SetWindowPos", "InvalidateRect", "UpdateWindow", "BeginPaint",
                        "EndPaint"});
}

struct WindowAttachmentTest : ViewTest {
    HWND a = nullptr, b = nullptr;

    void SetUp() override
    {
        // Runs first, because it resets the fake in which the two windows are then created.
        ViewTest::SetUp();
        a = fake::createWindow("A");
        b = fake::createWindow("B");
    }

    int listed(const prz::ViewInstance* v)
    {
        int count = 0;
        // Walks the whole list instead of stopping at the first match, so an instance entered
        // twice gives 2 and not just "found".
        for (const prz::ViewInstance* listed = prz::instanceList; listed; listed = listed->next) count += listed == v;
        return count;
    }
};

// The whole first attachment, the paint inside UpdateWindow included.
TEST_F(WindowAttachmentTest, FirstWindowIsTakenOverAndPainted)
{
    NPP_t& instance = newInstance();
    // Drops what making the instance has recorded, so the sequence starts with NPP_SetWindow.
    fake::clearCalls();
    ASSERT_EQ(NPP_SetWindow(&instance, &record(a, 10, 20, 400, 300)), NPERR_NO_ERROR);
    // The procedure is replaced first, since the paint at the end has to arrive in viewWindowProc.
    // The scroll bar is created with no size and gets its 20 by 300 from MoveWindow. Its position
    // is 50 at first and becomes 0 only in the first paint, inside UpdateWindow.
    static const fake::Call expected[] = {
        {"SetWindowLongPtrA", "A", "-4,viewWindowProc"},
        {"CreateWindowExA", "A", "0,\"button\",\"Vorandel\",0x50000000,25,0,75,20,0,null,null"},
        {"CreateWindowExA", "A", "0,\"button\",\"Export\",0x50000000,100,0,50,20,1,null,null"},
        {"CreateWindowExA", "A", "0,\"button\",\"About\",0x50000000,150,0,50,20,2,null,null"},
        {"CreateWindowExA", "A", "0,\"scrollbar\",null,0x50010001,0,0,0,0,1,null,null"},
        {"SetScrollRange", "A/scrollbar", "2,0,100,0"},
        {"SetScrollPos", "A/scrollbar", "2,50,0"},
        {"MoveWindow", "A/scrollbar", "0,0,20,300,1"},
        {"SetWindowPos", "A", "null,10,20,400,300,0x14"},
        {"InvalidateRect", "A", "null,1"},
        {"UpdateWindow", "A", ""},
        {"BeginPaint", "A", ""},
        {"CallWindowProcA", "A", "browserProc,WM_ERASEBKGND,A,0"},
        {"SetScrollRange", "A/scrollbar", "2,0,100,1"},  // the first paint sets the bar up
        {"SetScrollPos", "A/scrollbar", "2,0,1"},
        {"EndPaint", "A", ""},
    };
    EXPECT_TRUE(fake::sameCalls(expected, userCalls()));

    const prz::ViewInstance* v = view(instance);
    EXPECT_EQ(v->hwnd, a);
    // The procedure found on the window is kept here; it receives the messages passed on and is
    // put back when the window is let go.
    EXPECT_EQ(v->defaultWindowProc, fake::browserProc);
    EXPECT_EQ(prz::findInstanceByWindow(a), v);
    ASSERT_EQ(fake::children(a).size(), 4u);
    // Children are listed in the order they were made, three buttons and then the bar.
    EXPECT_EQ(fake::children(a)[3], v->scrollBar);
    const fake::WindowInfo* bar = fake::window(v->scrollBar);
    EXPECT_EQ(bar->rect.bottom, 300);
    EXPECT_EQ(bar->scrollPos, 0);
    EXPECT_EQ(bar->scrollMax, 100);
    // Set by the first paint. Later paints of this instance then leave the bar's range and
    // position alone, as the sequence for a changed size shows.
    EXPECT_EQ(v->scrollRangeSet, 1);
}

struct Transition {
    const char* name;
    const char* steps;  // per NPP_SetWindow: 'A' or 'B' a window, '0' a record without one, '-' no record
    char attachedTo;    // 'A', 'B' or '0'
    // Controls added by this row alone. Each attachment makes four, and giving a window back
    // removes none: "A0A" leaves 8 on A. The same window twice in a row is one attachment, so "AA"
    // leaves 4.
    std::size_t controlsOnA, controlsOnB;
    // An instance enters the list with its first window and stays there when the window is taken
    // away, until it is destroyed. "A0" therefore still gives 1, and "0" alone gives 0.
    int listed;
    // One paint for each step that names a window: 3 for "ABA", but 1 for "A00".
    std::size_t paints;
};

// clang-format off
const Transition transitions[] = {
    //  name                   steps  attached A  B  listed paints
    {"no window handle",       "0",   '0',     0, 0, 0,     0},
    {"no record",              "-",   '0',     0, 0, 0,     0},
    {"first window",           "A",   'A',     4, 0, 1,     1},
    {"same window again",      "AA",  'A',     4, 0, 1,     2},
    {"replaced",               "AB",  'B',     4, 4, 1,     2},
    {"taken away",             "A0",  '0',     4, 0, 1,     1},
    {"record withdrawn",       "A-",  '0',     4, 0, 1,     1},
    {"taken away, then back",  "A0A", 'A',     8, 0, 1,     2},
    {"replaced, then back",    "ABA", 'A',     8, 4, 1,     3},
    {"taken away twice",       "A00", '0',     4, 0, 1,     1},
};
// clang-format on

TEST_F(WindowAttachmentTest, SetWindowStateTransitions)
{
    for (const Transition& t : transitions) {
        SCOPED_TRACE(t.name);
        NPP_t& instance = newInstance();
        // The windows are shared by all rows and keep the controls of earlier ones, so the counts
        // before the steps are subtracted later.
        const std::size_t childrenOfA = fake::children(a).size(), childrenOfB = fake::children(b).size();
        const std::size_t paintsBefore = fake::callCount("BeginPaint");
        for (const char* step = t.steps; *step; ++step) {
            // '-' passes a null pointer, while '0' passes a real record whose window handle is
            // null. Both must detach the window in the same way.
            NPWindow* r = *step == '-' ? nullptr : &record(*step == 'A' ? a : *step == 'B' ? b : nullptr);
            EXPECT_EQ(NPP_SetWindow(&instance, r), NPERR_NO_ERROR);
        }
        const prz::ViewInstance* v = view(instance);
        const HWND attached = t.attachedTo == 'A' ? a : t.attachedTo == 'B' ? b : nullptr;
        EXPECT_EQ(v->hwnd, attached);
        EXPECT_EQ(fake::window(a)->proc, attached == a ? prz::viewWindowProc : fake::browserProc);
        EXPECT_EQ(fake::window(b)->proc, attached == b ? prz::viewWindowProc : fake::browserProc);
        EXPECT_EQ(fake::children(a).size() - childrenOfA, t.controlsOnA);
        EXPECT_EQ(fake::children(b).size() - childrenOfB, t.controlsOnB);
        EXPECT_EQ(listed(v), t.listed);
        EXPECT_EQ(fake::callCount("BeginPaint") - paintsBefore, t.paints);
        if (attached) {
            EXPECT_EQ(prz::findInstanceByWindow(attached), v);
        }
        // Destroyed inside the loop, so that the next row finds both windows with their own
        // procedure. TearDown calls NPP_Destroy for the same instance once more.
        NPP_Destroy(&instance, nullptr);
        EXPECT_EQ(fake::window(a)->proc, fake::browserProc);
        EXPECT_EQ(fake::window(b)->proc, fake::browserProc);
    }
}

TEST_F(WindowAttachmentTest, SameWindowNewSizeMovesWithoutNewControls)
{
    NPP_t& instance = newInstance();
    // Held by reference, because the test changes this very record and hands it over again, with
    // the same window in it.
    NPWindow& r = record(a, 0, 0, 400, 300);
    NPP_SetWindow(&instance, &r);
    // 30 is neither the 50 of a new bar nor the 0 of the first paint, so either kind of reset
    // would be noticed at the end.
    SetScrollPos(view(instance)->scrollBar, SB_CTL, 30, FALSE);
    fake::clearCalls();
    r.x = 5;
    r.y = 6;
    r.width = 500;
    r.height = 250;
    NPP_SetWindow(&instance, &r);
    // No SetWindowLongPtrA, CreateWindowExA or SetScrollRange appears: for a known window only
    // sizes are updated and the page is painted. The bar follows the height, 250, and keeps its
    // width of 20.
    static const fake::Call expected[] = {
        {"MoveWindow", "A/scrollbar", "0,0,20,250,1"},
        {"SetWindowPos", "A", "null,5,6,500,250,0x14"},
        {"InvalidateRect", "A", "null,1"},
        {"UpdateWindow", "A", ""},
        {"BeginPaint", "A", ""},
        {"CallWindowProcA", "A", "browserProc,WM_ERASEBKGND,A,0"},
        {"EndPaint", "A", ""},
    };
    EXPECT_TRUE(fake::sameCalls(expected, userCalls()));
    EXPECT_EQ(fake::window(view(instance)->scrollBar)->scrollPos, 30);
}

// A browser may describe the same window with a fresh record: the latest one
// is kept, never one it may have let go of.
TEST_F(WindowAttachmentTest, SameWindowFreshRecordIsTheOneKept)
{
    NPP_t& instance = newInstance();
    NPP_SetWindow(&instance, &record(a, 0, 0, 400, 300));
    // Adding to the end of a deque doesn't move its elements, so the first record stays valid at
    // its own address beside this one.
    NPWindow& fresh = record(a, 1, 2, 320, 240);
    fake::clearCalls();
    NPP_SetWindow(&instance, &fresh);
    // Compares addresses: copying the new values into the old record would not be enough.
    EXPECT_EQ(view(instance)->window, &fresh);
    static const fake::Call expected[] = {{"SetWindowPos", "A", "null,1,2,320,240,0x14"}};
    EXPECT_TRUE(fake::sameCalls(expected, fake::calls({"SetWindowPos"})));
}

TEST_F(WindowAttachmentTest, ReplacedWindowGetsItsProcedureBackAndFreshControls)
{
    NPP_t& instance = newInstance();
    NPP_SetWindow(&instance, &record(a));
    // Remembered here, because the second attachment overwrites scrollBar with the bar made on B.
    const HWND firstBar = view(instance)->scrollBar;
    fake::clearCalls();
    NPP_SetWindow(&instance, &record(b));
    const std::vector<fake::Call> procs = fake::calls({"SetWindowLongPtrA"});
    // A gets its procedure back before B is taken over. The instance has one field for the saved
    // procedure, so the old value has to be used before B's replaces it.
    static const fake::Call expected[] = {
        {"SetWindowLongPtrA", "A", "-4,browserProc"},
        {"SetWindowLongPtrA", "B", "-4,viewWindowProc"},
    };
    EXPECT_TRUE(fake::sameCalls(expected, procs));
    EXPECT_EQ(fake::window(firstBar)->scrollPos, 0);                    // set by the first paint
    EXPECT_EQ(fake::window(view(instance)->scrollBar)->scrollPos, 50);  // the bar keeps 50 until a scroll
    EXPECT_EQ(prz::findInstanceByWindow(a), nullptr);
}

TEST_F(WindowAttachmentTest, TakenAwayWindowIsNeitherMovedNorPainted)
{
    NPP_t& instance = newInstance();
    NPP_SetWindow(&instance, &record(a));
    fake::clearCalls();
    NPP_SetWindow(&instance, &record(nullptr));
    // Compared with the unfiltered log, so giving the procedure back must be the only call of any
    // kind.
    static const fake::Call expected[] = {{"SetWindowLongPtrA", "A", "-4,browserProc"}};
    EXPECT_TRUE(fake::sameCalls(expected, fake::calls()));
}

TEST_F(WindowAttachmentTest, InstancesAreFoundByTheirOwnWindow)
{
    NPP_t& first = newInstance();
    NPP_t& second = newInstance();
    NPP_SetWindow(&second, &record(b));  // second is listed first
    NPP_SetWindow(&first, &record(a));
    // The order of the list is that of the first NPP_SetWindow, not of creation: second got its
    // window first, and first is appended behind it.
    EXPECT_EQ(prz::instanceList, view(second));
    EXPECT_EQ(view(second)->next, view(first));
    EXPECT_EQ(prz::findInstanceByWindow(a), view(first));
    EXPECT_EQ(prz::findInstanceByWindow(b), view(second));
    EXPECT_EQ(prz::findInstanceByWindow(fake::createWindow("other")), nullptr);
    EXPECT_EQ(prz::findInstanceByWindow(nullptr), nullptr);
}

TEST_F(WindowAttachmentTest, NoInstanceOrNoRecordIsRefused)
{
    EXPECT_EQ(NPP_SetWindow(nullptr, &record(a)), NPERR_INVALID_INSTANCE_ERROR);
    // Its pdata is null, so there is no view instance to attach a window to.
    NPP_t failed = {};  // as NPP_New leaves it when it fails
    EXPECT_EQ(NPP_SetWindow(&failed, &record(a)), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_TRUE(fake::calls().empty());
    EXPECT_EQ(fake::window(a)->proc, fake::browserProc);
}

struct SharingCase {
    const char* name;
    // Per step: instance ('1' to '3') and what it gets ('A' or 'B' a window,
    // '0' the window taken away, 'x' NPP_Destroy).
    const char* steps;
};

// clang-format off
const SharingCase sharingCases[] = {
    {"shared, first destroyed first",   "1A 2A 1x 2x"},
    {"shared, second destroyed first",  "1A 2A 2x 1x"},
    {"first moves on, then back",       "1A 2A 1B 1A 2x 1x"},
    {"first taken away",                "1A 2A 10 2x 1x"},
    {"second replaced",                 "1A 2A 2B 1x 2x"},
    {"three on one window",             "1A 2A 3A 2x 1x 3x"},
    {"two windows, crossed",            "1A 2B 1B 2A 1x 2x"},
};
// clang-format on

// A browser out of contract hands one window to several instances. After
// every step a window that some instance holds has our procedure, one that
// none holds has its own back, and a message the plug-in does not consume
// reaches the browser's procedure exactly once.
TEST_F(WindowAttachmentTest, WindowSharedByInstances)
{
    for (const SharingCase& c : sharingCases) {
        // All three instances exist in each row, even where the steps name only two; the unused
        // one never gets a window and must not disturb the others.
        NPP_t* slots[3] = {&newInstance(), &newInstance(), &newInstance()};
        // What each instance should hold at the moment, kept by the test itself as the measure for
        // the plug-in's state.
        HWND given[3] = {};
        // A step is two characters and a space, so the pointer moves by 3. After the last step
        // there is no space, and moving by 2 lands on the closing NUL, which ends the loop.
        for (const char* step = c.steps; step[0] && step[1]; step += step[2] ? 3 : 2) {
            const int slot = step[0] - '1';
            const std::string at = std::string(c.name) + ", after " + std::string(step, 2);
            if (step[1] == 'x') {
                NPP_Destroy(slots[slot], nullptr);
                given[slot] = nullptr;
            } else {
                given[slot] = step[1] == 'A' ? a : step[1] == 'B' ? b : nullptr;
                NPP_SetWindow(slots[slot], &record(given[slot]));
            }
            for (HWND window : {a, b}) {
                // After "1A 2A 1x" the entries are null, A, null: A is still held through the
                // second instance and B by none. After "2x" neither window is held.
                const bool held = std::count(std::begin(given), std::end(given), window) > 0;
                const std::string which = at + ", window " + fake::window(window)->label;
                EXPECT_EQ(fake::window(window)->proc, held ? prz::viewWindowProc : fake::browserProc) << which;
                EXPECT_EQ(prz::findInstanceByWindow(window) != nullptr, held) << which;
                fake::clearCalls();
                // The result is the browser's in both cases, since a window that nobody holds has
                // the browser's own procedure again.
                EXPECT_EQ(fake::sendMessage(window, 0x0200, 1, 2), fake::BrowserResult) << which;
                const std::vector<fake::Call> passedOn = {
                    {"CallWindowProcA", fake::window(window)->label, "browserProc,0x200,1,2"}};
                // A held window gives one pass-on, no matter how many instances share it. For a
                // free window the list is empty, because the browser's procedure is reached
                // directly and not through CallWindowProcA.
                EXPECT_TRUE(fake::sameCalls(held ? passedOn : std::vector<fake::Call>{},
                                            fake::calls({"CallWindowProcA", "DefWindowProcA"})))
                    << which;
            }
        }
        // Covers the instances that the steps left alive, the unused one included, so that the
        // list must be empty before the next row. For the others it is a second NPP_Destroy.
        for (NPP_t* instance : slots) NPP_Destroy(instance, nullptr);
        EXPECT_EQ(prz::instanceList, nullptr) << c.name;
    }
}

// A scroll bar that could not be made leaves scrollBar null; every later
// call on it fails quietly.
TEST_F(WindowAttachmentTest, MissingScrollBarIsHarmless)
{
    // Has to come before the attachment, since that is when the bar is created.
    fake::failWindowClass("scrollbar");
    NPP_t& instance = newInstance();
    NPP_SetWindow(&instance, &record(a));
    EXPECT_EQ(view(instance)->scrollBar, nullptr);
    EXPECT_EQ(fake::children(a).size(), 3u);
    // Both messages work on the bar, the first by setting its position and the second by giving it
    // the focus, so each meets the null handle.
    fake::sendMessage(a, WM_VSCROLL, SB_LINEDOWN);
    fake::sendMessage(a, WM_SETFOCUS);
    // The one paint is that of the attachment: it went through without a bar, and the scroll only
    // marks the area as invalid.
    EXPECT_EQ(fake::callCount("BeginPaint"), 1u);
}

}  // namespace
