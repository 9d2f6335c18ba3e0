// An instance in a real window: the child controls as Windows reports them,
// the subclass chain put in and given back, the scroll bar after each scroll
// code, what reaches the browser's own procedure, and the document on the
// window's pixels.
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

using standin::address;

constexpr int Width = 400;
constexpr int Height = 300;
const std::string Salam = "\xD3\xE4\xC7\xE5";  // a Persian word: seen, lam, alef, meem

using harness::Answer;
using harness::AnsweredMessage;
using harness::insidePlugin;
using harness::procedureOf;
using harness::received;
using harness::Received;
using harness::useRecordingProc;

// Looks at what the browser's recording procedure has noted so far, not at one particular send. A
// test that wants the answer for one message empties `received` just before sending it, as
// replaceAndTakeAway does.
bool reached(UINT message)
{
    return harness::timesReached(message) > 0;
}

std::string className(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The controls live in this process, so GetWindowTextA asks each one with WM_GETTEXT. A control
// without text leaves an empty string, which is what the scroll bar's row in checkControls
// expects.
std::string caption(HWND window)
{
    char text[64] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// GetWindowRect reports screen coordinates; mapping from a null window means from the screen. The
// RECT is passed as two POINTs, hence the count of 2, so both corners move into the parent's
// client coordinates, the ones NPP_SetWindow and the expected tables use.
RECT rectInParent(HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// RECT has no comparison of its own, so rectangles are compared as text, and a failed check can
// then show all four edges at once: {25, 0, 100, 20} becomes "(25, 0)-(100, 20)".
std::string show(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// Direct children in Z order, without their own descendants. The list is taken before anything is
// done with it, so later changes to the windows do not disturb a loop over it.
std::vector<HWND> children(HWND window)
{
    std::vector<HWND> found;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) found.push_back(child);
    return found;
}

// Returns the first scroll bar in Z order, or null when the window has none. On a window attached
// twice, which holds two bars, the result is just one of them.
HWND scrollBarOf(HWND window)
{
    return FindWindowExA(window, nullptr, "ScrollBar", nullptr);
}

// The three buttons along the top and the scroll bar down the left edge.
void checkControls(HWND window, int height, const std::string& when)
{
    // The bar's bottom edge is the one value that depends on `height`: 300 at first, 200 after the
    // resize in attachAndGiveBack. Styles are compared as whole words, so an extra or missing
    // style bit fails the row.
    const struct {
        const char* className;
        const char* caption;
        int id;
        RECT rect;
        LONG style;
    } expected[] = {
        {"Button", "Vorandel", 0, {25, 0, 100, 20}, 0x50000000},
        {"Button", "Export", 1, {100, 0, 150, 20}, 0x50000000},
        {"Button", "About", 2, {150, 0, 200, 20}, 0x50000000},
        {"ScrollBar", "", 1, {0, 0, 20, height}, 0x50010001},
    };
    const std::vector<HWND> found = children(window);
    // The count catches surplus controls, which the loop below would miss, since it looks only for
    // the expected ones. With it, a second set of four made by a resize fails here as 8 against 4.
    CHECK_EQ(std::size(expected), found.size(), when + ": child windows");
    for (const auto& e : expected) {
        const std::string what = when + ": " + e.className + " \"" + e.caption + "\"";
        // Matched by class and caption because the id is not unique: the Export button and the
        // scroll bar both have id 1. The id is then checked on the window found.
        HWND match = nullptr;
        for (HWND child : found)
            if (className(child) == e.className && caption(child) == e.caption) match = child;
        // Without a match the remaining checks would query a null window and add failures that say
        // nothing new, so the row ends here.
        if (!CHECK(match != nullptr, what + " present")) continue;
        CHECK_EQ(e.id, GetDlgCtrlID(match), what + ": control id");
        CHECK_EQ(show(e.rect), show(rectInParent(match)), what + ": rectangle");
        CHECK_EQ(e.style, GetWindowLongA(match, GWL_STYLE), what + ": style");
        CHECK(IsWindowVisible(match), what + ": visible");
    }
}

std::string lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += Salam + "\n";
    return text;
}

// Lines of one to three words: no scroll by whole lines leaves the page as it was.
std::string varyingLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += Salam;
        for (int word = 0; word < i % 3; ++word) text += "\xA0" + Salam;
        text += "\n";
    }
    return text;
}

// NPP_SetWindow takes the window over, NPP_Destroy gives it back; the
// controls and the window's place are what Windows reports.
void attachAndGiveBack()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    harness::Page page(Width, Height, 30, 40);
    // Must come before NPP_SetWindow: the plug-in has to find this procedure on the window for it
    // to be the one that gets the passed-on messages and is put back at the end.
    useRecordingProc(page.window);
    standin::Instance instance;
    CHECK_EQ(NPERR_NO_ERROR, standin::newInstance(plugin, instance), "NPP_New");
    CHECK_EQ(address(&harness::recordingProc), address(procedureOf(page.window)),
             "before NPP_SetWindow: the browser's procedure");

    CHECK_EQ(NPERR_NO_ERROR, standin::setWindow(plugin, instance, page.window, 30, 40, Width, Height), "NPP_SetWindow");
    // Kept for the check after the second NPP_SetWindow, where the same address must still be in
    // place.
    const WNDPROC subclassed = procedureOf(page.window);
    CHECK(subclassed != &harness::recordingProc && insidePlugin(plugin, subclassed),
          "the plug-in's procedure is in place");
    checkControls(page.window, Height, "first window");
    CHECK_EQ(show(RECT{30, 40, 30 + Width, 40 + Height}), show(rectInParent(page.window)),
             "the window where the record says");
    CHECK(!reached(WM_PAINT), "the paint inside NPP_SetWindow is the plug-in's");
    CHECK(reached(WM_ERASEBKGND), "the background erase is passed on");

    // The same window, a new size: no further controls, the bar follows.
    CHECK_EQ(NPERR_NO_ERROR, standin::setWindow(plugin, instance, page.window, 30, 40, Width, Height - 100),
             "NPP_SetWindow, smaller");
    // The call above named the same window, so four controls are still expected, with the bar now
    // ending at 200 while the buttons keep their places.
    checkControls(page.window, Height - 100, "resized");
    CHECK_EQ(address(subclassed), address(procedureOf(page.window)), "still subclassed once");

    // The instance ends before the library is unloaded, while `page` still exists. A window left
    // with a procedure inside the unloaded library would jump into freed code at its next message.
    harness::endInstance(plugin, instance);
    CHECK_EQ(address(&harness::recordingProc), address(procedureOf(page.window)),
             "after NPP_Destroy: the browser's procedure");
    harness::stopPlugin(plugin);
}

// A replaced window gets its procedure back and keeps its controls; the new
// one gets a set of its own; a window taken away is given back too.
void replaceAndTakeAway()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    harness::Page first(Width, Height), second(Width, Height);
    useRecordingProc(first.window);
    useRecordingProc(second.window);
    standin::Instance instance;
    CHECK_EQ(NPERR_NO_ERROR, standin::newInstance(plugin, instance), "NPP_New");
    standin::setWindow(plugin, instance, first.window, 0, 0, Width, Height);
    standin::setWindow(plugin, instance, second.window, 0, 0, Width, Height);
    CHECK_EQ(address(&harness::recordingProc), address(procedureOf(first.window)),
             "replaced window: its procedure back");
    CHECK(insidePlugin(plugin, procedureOf(second.window)), "new window subclassed");
    // The first window still has its four controls although its procedure is the browser's again:
    // giving a window back does not destroy what was made on it.
    checkControls(first.window, Height, "replaced window");
    checkControls(second.window, Height, "new window");

    // A null window handle is how the browser takes the window away without ending the instance;
    // the instance must stay usable for the call with the first window further down.
    standin::setWindow(plugin, instance, nullptr, 0, 0, Width, Height);
    CHECK_EQ(address(&harness::recordingProc), address(procedureOf(second.window)),
             "window taken away: its procedure back");
    // Clears the messages recorded during the attachments, so the check below can be met only by
    // the WM_COMMAND sent next.
    received.clear();
    SendMessageA(second.window, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), 0);
    CHECK(reached(WM_COMMAND), "a window taken away is the browser's alone");

    standin::setWindow(plugin, instance, first.window, 0, 0, Width, Height);
    CHECK(insidePlugin(plugin, procedureOf(first.window)), "a window given again is subclassed again");
    // Four controls kept from the first attachment plus four from this one. checkControls cannot
    // be used here, as it expects a single set.
    CHECK_EQ(8u, children(first.window).size(), "and gets a second set of controls");
    harness::endInstance(plugin, instance);
    CHECK_EQ(address(&harness::recordingProc), address(procedureOf(first.window)),
             "after NPP_Destroy: the browser's procedure");
    harness::stopPlugin(plugin);
}

// Which messages the plug-in keeps and which reach the browser's procedure,
// parameters and result unchanged; the focus goes to the scroll bar.
void messagesPassedOn()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    harness::Page page(Width, Height);
    useRecordingProc(page.window);
    standin::Instance instance;
    standin::newInstance(plugin, instance);
    standin::setWindow(plugin, instance, page.window, 0, 0, Width, Height);
    HWND bar = scrollBarOf(page.window);

    // For passedOn rows the recording procedure must see the message with the same parameters; for
    // the others it must not see it at all. The last row expects `Answer` back, which shows that
    // the browser's result is returned to the sender.
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool passedOn;
        LRESULT result;
    } rows[] = {
        {"WM_COMMAND, an id without a command", WM_COMMAND, MAKEWPARAM(9, BN_CLICKED), 0x5A5A, true, 0},
        {"WM_VSCROLL", WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), LPARAM(bar), true, 0},
        {"WM_PAINT", WM_PAINT, 0, 0, false, 0},
        {"WM_PALETTECHANGED", WM_PALETTECHANGED, 0, 0, false, 0},
        {"WM_SETFOCUS", WM_SETFOCUS, 0, 0, false, 0},
        {"a message of the browser's, with its answer", AnsweredMessage, 0x11, 0x22, true, Answer},
    };
    for (const auto& row : rows) {
        received.clear();
        const LRESULT result = SendMessageA(page.window, row.message, row.wParam, row.lParam);
        bool passed = false;
        // One send may bring other messages to the recording procedure, so only those with the
        // row's number count. The parameter checks run just for a message that arrived; whether it
        // should have is settled after the loop.
        for (const Received& r : received)
            if (r.message == row.message) {
                passed = true;
                CHECK_EQ(row.wParam, r.wParam, std::string(row.name) + ": wParam unchanged");
                CHECK_EQ(row.lParam, r.lParam, std::string(row.name) + ": lParam unchanged");
            }
        CHECK_EQ(row.passedOn, passed, std::string(row.name) + ": passed on");
        CHECK_EQ(row.result, result, std::string(row.name) + ": result");
    }
    // Read after all rows, so the message sent after WM_SETFOCUS must leave the focus alone too.
    // GetFocus reports the calling thread's focus, which works because the windows belong to this
    // thread.
    CHECK_EQ(address(bar), address(GetFocus()), "WM_SETFOCUS hands the focus to the scroll bar");

    harness::endInstance(plugin, instance);
    harness::stopPlugin(plugin);
}

// The scroll bar after every scroll code, on a document of known height:
// 60 one-word lines, so the layout ends at 40 + 60 line steps.
void scrollCodes()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    {
        // The inner block ends the open instance and its page before stopPlugin unloads the
        // library; the tests below use the same nesting.
        harness::OpenInstance open(plugin, Width, Height);
        open.deliver("prz-scroll.prz", lines(60));
        const HWND window = open.page.window;
        HWND bar = scrollBarOf(window);
        // Starting from -1 keeps a failed GetScrollRange from passing as the expected range.
        int low = -1, high = -1;
        GetScrollRange(bar, SB_CTL, &low, &high);
        CHECK_EQ(std::string("0..100"), std::to_string(low) + ".." + std::to_string(high), "scroll range");
        CHECK_EQ(0, GetScrollPos(bar, SB_CTL), "position after the first paint");

        // The line step is measured with the font instead of being written down, since it depends
        // on the fonts at hand; every expected offset below is built from it.
        const int step = harness::lineStep("Kavandi", 24);
        const int height = 40 + 60 * step;
        // Offsets become bar positions as percentages of the height, cut to whole numbers. With a
        // step of 30 the height is 1840: one line down is 30 * 100 / 1840 = 1.63, so position 1,
        // and the bottom is 100.
        const auto position = [height](long long offset) { return int(double(offset) * 100.0 / height); };
        // The thumb goes the other way, from percentage to offset, and is cut as well, so a round
        // trip may lose one: with a height of 1840, thumb 33 gives offset 607, and 607 * 100 /
        // 1840 = 32.98 puts the bar at 32.
        const int thumb50 = int(50 / 100.0 * height), thumb33 = int(33 / 100.0 * height);
        // The rows build on each other and must stay in order. From two lines down, a page down of
        // four leads to 6 * step and a page up back to 2 * step; the next page up would reach -2 *
        // step and stops at 0. At the other end, offsets stop at the full height.
        const struct {
            const char* name;
            int code;
            int thumb;
            long long offset;  // the offset the code leads to
        } rows[] = {
            {"SB_LINEUP at the top", SB_LINEUP, 0, 0},
            {"SB_LINEDOWN", SB_LINEDOWN, 0, step},
            {"SB_LINEDOWN again", SB_LINEDOWN, 0, 2 * step},
            {"SB_PAGEDOWN: four lines", SB_PAGEDOWN, 0, 6 * step},
            {"SB_PAGEUP", SB_PAGEUP, 0, 2 * step},
            {"SB_PAGEUP past the top", SB_PAGEUP, 0, 0},
            {"SB_THUMBPOSITION 50", SB_THUMBPOSITION, 50, thumb50},
            {"SB_THUMBTRACK 33", SB_THUMBTRACK, 33, thumb33},
            {"SB_ENDSCROLL", SB_ENDSCROLL, 0, thumb33},
            {"SB_BOTTOM", SB_BOTTOM, 0, height},
            {"SB_LINEDOWN at the bottom", SB_LINEDOWN, 0, height},
            {"SB_PAGEDOWN at the bottom", SB_PAGEDOWN, 0, height},
            {"code 9", 9, 0, height},
            {"SB_TOP", SB_TOP, 0, 0},
        };
        for (const auto& row : rows) {
            // Paints whatever the previous row left invalid, so the update rectangle read below
            // comes from this row's message alone.
            UpdateWindow(window);
            SendMessageA(window, WM_VSCROLL, MAKEWPARAM(row.code, row.thumb), LPARAM(bar));
            CHECK_EQ(position(row.offset), GetScrollPos(bar, SB_CTL), std::string(row.name) + ": bar position");
            RECT update{};
            GetUpdateRect(window, &update, FALSE);
            // The same area is expected for every row, including those that leave the offset where
            // it was. It starts at 20, 20, past the buttons' row and the bar's column.
            CHECK_EQ(show(RECT{20, 20, Width, Height}), show(update), std::string(row.name) + ": area to repaint");
        }
    }
    harness::stopPlugin(plugin);
}

// The document reaches the window's pixels: the text area of an empty page
// is blank, a loaded one is not, and a scroll moves it.
void textOnThePixels()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    {
        harness::OpenInstance open(plugin, Width, Height);
        const HWND window = open.page.window;
        // The buttons and the bar end at 20, so this rectangle holds just what is drawn for the
        // document; the controls' own drawing cannot affect the counts.
        const RECT textArea{21, 21, Width, Height};
        const standin::Picture empty = standin::captureClient(window);
        CHECK_EQ(0, harness::pixelsOtherThan(empty, 0xFFFFFF, textArea), "an empty page is blank below the buttons");

        open.deliver("prz-pixels.prz", varyingLines(40));
        const standin::Picture loaded = standin::captureClient(window);
        CHECK(harness::differingPixels(empty, loaded, textArea) > 200, "the document's words are on the page");
        // The layout starts at y 40, the same 40 that scrollCodes adds to its height, so the strip
        // between the buttons and the first line must stay white.
        CHECK_EQ(0, harness::pixelsOtherThan(loaded, 0xFFFFFF, RECT{21, 21, Width, 40}),
                 "nothing above the first line's top (y 40)");

        HWND bar = scrollBarOf(window);
        SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), LPARAM(bar));
        const standin::Picture scrolled = standin::captureClient(window);
        CHECK(harness::differingPixels(loaded, scrolled, textArea) > 200, "a scroll moves the text");
        SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), LPARAM(bar));
        // Exact equality, not a threshold: a row of text left over from the scrolled page would
        // show up here as differing pixels.
        CHECK_EQ(0, harness::differingPixels(loaded, standin::captureClient(window), textArea),
                 "back at the top the page is as first painted");
    }
    harness::stopPlugin(plugin);
}

// A second document after the first was scrolled to its bottom is shown
// from its top: the bar at 0, redrawn there, and the page as a fresh
// instance shows the same document.
void secondDocumentFromItsTop()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    {
        const std::string shortDocument = lines(3);
        // The reference picture comes from an instance that has shown no other document, in a page
        // of the same size, so the two can be compared pixel by pixel.
        harness::OpenInstance fresh(plugin, Width, Height);
        fresh.deliver("prz-second-fresh.prz", shortDocument);
        const standin::Picture expected = standin::captureClient(fresh.page.window);

        harness::OpenInstance open(plugin, Width, Height);
        const HWND window = open.page.window;
        open.deliver("prz-second-long.prz", lines(60));
        HWND bar = scrollBarOf(window);
        SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), LPARAM(bar));
        UpdateWindow(window);
        // Makes the later check for 0 mean something: the bar really was at the other end before
        // the second document came.
        CHECK_EQ(100, GetScrollPos(bar, SB_CTL), "scrolled to the bottom");

        open.deliver("prz-second-short.prz", shortDocument);
        CHECK_EQ(0, GetScrollPos(bar, SB_CTL), "the bar back at the top");
        const standin::Picture shown = standin::captureClient(window);
        // Covers the whole client area instead of the text area, so a scroll bar drawn in its old
        // place fails as well as misplaced text.
        CHECK_EQ(0, harness::differingPixels(expected, shown, RECT{0, 0, Width, Height}),
                 "the page, scroll bar included, as a fresh instance shows the document");
    }
    harness::stopPlugin(plugin);
}

}  // namespace

int main(int argc, char** argv)
{
    // Each test starts and stops the plug-in itself, so none needs an instance or a window left by
    // the one before.
    return harness::main(argc, argv,
                         {
                             {"attach and give back", attachAndGiveBack},
                             {"replace and take away", replaceAndTakeAway},
                             {"messages passed on", messagesPassedOn},
                             {"scroll codes", scrollCodes},
                             {"text on the pixels", textOnThePixels},
                             {"a second document from its top", secondDocumentFromItsTop},
                         });
}
