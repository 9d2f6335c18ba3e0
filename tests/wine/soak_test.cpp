// A thousand instance lives in one process, as a browser that opens and
// closes pages all day goes through them: NPP_New, a window, a document,
// scrolls with their paints, a second document, printing, a replaced window,
// a window shared with a second instance, NPP_Destroy and the windows
// destroyed as the page goes; now and then the document before the window, a
// resize, a button clicked (its box closed from here), the window taken away
// and given back or taken away for good, the saved data of the last instance
// handed in; and every so often the library unloaded and loaded again
// (NP_Shutdown, FreeLibrary, LoadLibrary). Meanwhile one page stays open, its
// instance painted on every cycle. Every window of the browser holds the
// controls its attachments made and no other, and has its own procedure back
// at the end of each life; afterwards the process holds as much of every
// kind (process_holdings.h: GDI objects by type, USER objects, kernel
// handles, heap memory) and as many host blocks as before.
//
//   soak_test.exe PLUGIN.DLL [CYCLES]   (default 1000)
#include "tests/wine/check.h"
#include "tests/wine/harness.h"
#include "tests/wine/process_holdings.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using harness::procedureOf;
using holdings::descendants;
using standin::address;

constexpr int DefaultCycles = 1000;
constexpr int ReloadEvery = 250;  // cycles between two unloads of the library
// Cycles between two button clicks. Wine's X11 driver waits two seconds for
// a window manager (our display has none) whenever a top-level window goes,
// as every message box does.
constexpr int ClickEvery = 100;
constexpr int Width = 400;
constexpr int Height = 300;
constexpr int ControlsPerAttachment = 4;  // three buttons and the scroll bar

int cycles = DefaultCycles;
const char HostBlocks[] = "host allocator: blocks outstanding";

// Persian words, a Latin one and Persian digits, CR LF line ends, repeated to
// `size` bytes.
std::string document(size_t size)
{
    const std::string line = "\xD3\xE4\xC7\xE5\xA0\xCF\xE1\xCA\xD1\xA0\xF7\xCA\xC7\xC8\xA0NPAPI\xA0\xB1\xB3\xB7\xB5\xA0"
                             "\xD4\xD9\xD1\xA0\xE6\xC7\xE5\xE7\r\n";
    std::string text;
    while (text.size() < size) text += line;
    text.resize(size);
    return text;
}

// Every scroll code; the cycles take them in turn, each followed by the
// paint it asks for.
const WPARAM Scrolls[] = {
    MAKEWPARAM(SB_LINEDOWN, 0), MAKEWPARAM(SB_PAGEDOWN, 0), MAKEWPARAM(SB_THUMBTRACK, 50),
    MAKEWPARAM(SB_THUMBPOSITION, 75), MAKEWPARAM(SB_BOTTOM, 0), MAKEWPARAM(SB_LINEUP, 0),
    MAKEWPARAM(SB_PAGEUP, 0), MAKEWPARAM(SB_TOP, 0), MAKEWPARAM(SB_ENDSCROLL, 0),
};

void scrollAndPaint(HWND window, int& turn, int times)
{
    HWND bar = FindWindowExA(window, nullptr, "ScrollBar", nullptr);
    for (int i = 0; i < times; ++i, ++turn) {
        SendMessageA(window, WM_VSCROLL, Scrolls[turn % std::size(Scrolls)], reinterpret_cast<LPARAM>(bar));
        UpdateWindow(window);
    }
}

// The buttons by control id, with the box each one shows here: the viewer's
// folder is missing, so the hand-off shows its error.
const struct {
    int id;
    const char* caption;
} Buttons[] = {{0, "Plugin Error"}, {1, "Plugin Export"}, {2, "Plugin Design"}};

// The browser's side of the soak: one page frame, the documents, the
// printer's device context, and the saved data the last instance handed
// back, which the browser keeps for the next instance of the page.
struct Browser {
    standin::Plugin plugin;
    HWND frame = nullptr;
    HDC printer = nullptr;
    std::string documents[4];
    NPSavedData* kept = nullptr;
    // The page left open: its frame lives as long as the soak, its window
    // and instance as long as the library stays loaded. What a paint leaves
    // bound to its window (a device context got and never released) lasts
    // while the window does.
    HWND openFrame = nullptr;
    HWND openWindow = nullptr;
    standin::Instance open;

    void releaseKept()
    {
        support::releaseSaved(kept);
        kept = nullptr;
    }
};

// Clicks the button as a user does; true when its box came and was closed.
bool click(HWND window, int button)
{
    HWND control = nullptr;
    for (HWND child = GetWindow(window, GW_CHILD); child && !control; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = "";
        GetClassNameA(child, name, sizeof name);
        if (GetDlgCtrlID(child) == Buttons[button].id && lstrcmpiA(name, "Button") == 0) control = child;
    }
    const harness::Box box = harness::closeBoxDuring([&] { SendMessageA(control, BM_CLICK, 0, 0); });
    return control && box.seen && box.caption == Buttons[button].caption;
}

// The instance's frame on the printed page, then a full-page print, which
// leaves the page to the browser.
void print(Browser& b, standin::Instance& instance)
{
    NPPrint embedded{};
    embedded.mode = NP_EMBED;
    embedded.print.embedPrint.window = NPWindow{nullptr, 10, 10, Width, Height, NPRect{10, 10, Height, Width}, 1};
    embedded.print.embedPrint.platformPrint = b.printer;
    b.plugin.funcs.print(&instance.npp, &embedded);
    NPPrint full{};
    full.mode = NP_FULL;
    full.print.fullPrint.pluginPrinted = true;
    full.print.fullPrint.platformPrint = b.printer;
    b.plugin.funcs.print(&instance.npp, &full);
}

// One instance's life; its varieties by cycle number, the button clicked
// (by its index in Buttons) or none (-1). False when an expectation failed
// (each says which cycle).
bool cycle(Browser& b, int n, int button)
{
    const std::string at = "cycle " + std::to_string(n) + ": ";
    bool ok = true;
    const bool savedIn = n % 2 == 1 && b.kept;  // else a new block comes back
    const bool documentFirst = n % 3 == 0;
    const bool resized = n % 4 == 1;
    const bool givenBack = n % 4 == 2;  // taken away, then given again
    const bool takenAway = n % 4 == 3;
    const bool partnerFirst = n % 2 == 0;  // which of the two sharing a window goes first
    const std::string& path = b.documents[n / 4 % 4];

    NPSavedData* handedIn = savedIn ? b.kept : nullptr;
    if (!savedIn) b.releaseKept();
    standin::Instance instance, partner;
    const std::vector<standin::Param> params = {{"pcfont", std::to_string(1 + n % 4)},
                                                {"pcsize", std::to_string(14 + n % 20)}};
    ok = CHECK_EQ(NPERR_NO_ERROR, standin::newInstance(b.plugin, instance, params, NP_EMBED, handedIn),
                  at + "NPP_New") && ok;
    if (documentFirst) ok = CHECK(standin::deliverFile(b.plugin, instance, path).read, at + "stream") && ok;

    HWND first = standin::createPluginWindow(b.frame, 0, 0, Width, Height);
    HWND second = standin::createPluginWindow(b.frame, 0, 0, Width, Height);
    const WNDPROC own = procedureOf(first);
    ok = CHECK_EQ(NPERR_NO_ERROR, standin::setWindow(b.plugin, instance, first, 0, 0, Width, Height),
                  at + "NPP_SetWindow") && ok;
    ok = CHECK(procedureOf(first) != own, at + "first window subclassed") && ok;
    if (!documentFirst) ok = CHECK(standin::deliverFile(b.plugin, instance, path).read, at + "stream") && ok;
    int turn = 3 * n;
    scrollAndPaint(first, turn, 2);
    scrollAndPaint(b.openWindow, turn, 1);
    if (resized) standin::setWindow(b.plugin, instance, first, 0, 0, Width, Height - 50);
    if (button >= 0) ok = CHECK(click(first, button), at + "button " + std::to_string(button) + " and its box") && ok;
    ok = CHECK(standin::deliverFile(b.plugin, instance, b.documents[(n / 4 + 1) % 4]).read, at + "second stream") &&
         ok;
    print(b, instance);

    standin::setWindow(b.plugin, instance, second, 0, 0, Width, Height);
    ok = CHECK_EQ(address(own), address(procedureOf(first)), at + "replaced window: its procedure back") && ok;
    scrollAndPaint(second, turn, 1);
    if (givenBack) {
        standin::setWindow(b.plugin, instance, nullptr, 0, 0, Width, Height);
        standin::setWindow(b.plugin, instance, second, 0, 0, Width, Height);
    }

    // A second instance on the same window, as a browser out of contract does.
    ok = CHECK_EQ(NPERR_NO_ERROR, standin::newInstance(b.plugin, partner), at + "NPP_New, partner") && ok;
    standin::setWindow(b.plugin, partner, second, 0, 0, Width, Height);
    scrollAndPaint(second, turn, 1);
    if (takenAway) standin::setWindow(b.plugin, instance, nullptr, 0, 0, Width, Height);
    const long long expectedOnFirst = ControlsPerAttachment;
    const long long expectedOnSecond = ControlsPerAttachment * (givenBack ? 3 : 2);
    ok = CHECK_EQ(expectedOnFirst, descendants(first), at + "first window: the controls of one attachment") && ok;
    ok = CHECK_EQ(expectedOnSecond, descendants(second), at + "second window: the controls of its attachments") && ok;

    NPSavedData* saved = nullptr;
    if (partnerFirst) harness::endInstance(b.plugin, partner);
    ok = CHECK_EQ(NPERR_NO_ERROR, standin::destroyInstance(b.plugin, instance, &saved), at + "NPP_Destroy") && ok;
    if (!partnerFirst) {
        ok = CHECK(procedureOf(second) != own, at + "shared window: still the partner's") && ok;
        harness::endInstance(b.plugin, partner);
    }
    if (savedIn) {
        ok = CHECK_EQ(address(handedIn), address(saved), at + "the saved data handed in comes back") && ok;
    } else {
        ok = CHECK(saved && saved->len == 24 && std::memcmp(saved->buf, "aSavedInstanceDataBlock", 24) == 0,
                   at + "a new saved block") && ok;
    }
    b.kept = saved;
    ok = CHECK_EQ(address(own), address(procedureOf(first)), at + "first window: its procedure") && ok;
    ok = CHECK_EQ(address(own), address(procedureOf(second)), at + "second window: its procedure") && ok;

    DestroyWindow(first);  // with the controls the plug-in made on it
    DestroyWindow(second);
    standin::pumpMessages();
    ok = CHECK_EQ(0, descendants(b.frame), at + "the page frame holds no window") && ok;
    return ok;
}

// The page left open gets its window, its instance and a document.
bool openPage(Browser& b)
{
    b.openWindow = standin::createPluginWindow(b.openFrame, 0, 0, Width, Height);
    bool ok = CHECK_EQ(NPERR_NO_ERROR, standin::newInstance(b.plugin, b.open), "NPP_New, the page left open");
    ok = CHECK_EQ(NPERR_NO_ERROR, standin::setWindow(b.plugin, b.open, b.openWindow, 0, 0, Width, Height),
                  "NPP_SetWindow, the page left open") && ok;
    return CHECK(standin::deliverFile(b.plugin, b.open, b.documents[0]).read, "stream, the page left open") && ok;
}

void closePage(Browser& b)
{
    harness::endInstance(b.plugin, b.open);
    DestroyWindow(b.openWindow);
    standin::pumpMessages();
}

// As a browser does once no page needs the plug-in: NP_Shutdown, FreeLibrary,
// then LoadLibrary, NP_GetEntryPoints, NP_Initialize when one does again.
bool reload(Browser& b)
{
    closePage(b);
    harness::stopPlugin(b.plugin);
    return harness::startPlugin(b.plugin) && openPage(b);
}

void instanceCycles()
{
    Browser b;
    if (!harness::startPlugin(b.plugin)) return;
    b.frame = standin::createFrame("soak", Width, Height);
    b.openFrame = standin::createFrame("soak, the page left open", Width, Height);
    const WNDPROC frameProc = procedureOf(b.frame);
    b.printer = CreateCompatibleDC(nullptr);
    b.documents[0] = harness::writeTempFile("prz-soak-full.prz", document(31999));
    b.documents[1] = harness::writeTempFile("prz-soak-over.prz", document(40000));
    b.documents[2] = harness::writeTempFile("prz-soak-short.prz", document(40));
    b.documents[3] = harness::writeTempFile("prz-soak-empty.prz", "");
    if (!openPage(b)) return;

    // What the system makes once, on first use (caches, the fonts' first
    // realisation, the boxes' icons), is made by a first round of every kind
    // of cycle before the count starts; the buttons only when the counted
    // cycles click them. The brushes of the system colours are made on first
    // use as well, some only when our frame is drawn inactive because another
    // program's window took the activation: all are made now.
    for (int colour = 0; colour <= COLOR_MENUBAR; ++colour) GetSysColorBrush(colour);
    const bool clicks = cycles >= ClickEvery;
    for (int n = 1; n <= 12; ++n) cycle(b, n, clicks && n <= 3 ? n - 1 : -1);
    reload(b);
    b.releaseKept();
    holdings::Holdings before = holdings::countHoldings();
    holdings::add(before, HostBlocks, support::allocatorCounts().live);

    const DWORD started = GetTickCount();
    int done = 0;
    for (int n = 1; n <= cycles && cycle(b, n, n % ClickEvery == 0 ? n / ClickEvery % 3 : -1); ++n) {
        ++done;
        if (n % ReloadEvery == 0 && n < cycles && !reload(b)) break;
    }
    b.releaseKept();
    const DWORD took = GetTickCount() - started;

    // Counted before anything is printed: standard output's buffer comes from the heap.
    holdings::Holdings after = holdings::countHoldings();
    holdings::add(after, HostBlocks, support::allocatorCounts().live);
    std::printf("%d cycles in %lu ms\n", done, took);
    CHECK(holdings::sameHoldings(before, after), "the process holds as much of every kind as before");
    CHECK_EQ(0, support::allocatorCounts().foreignFrees, "host allocator: frees of blocks it never handed out");
    CHECK_EQ(address(frameProc), address(procedureOf(b.frame)), "the page frame's procedure");
    closePage(b);
    DeleteDC(b.printer);
    standin::destroyFrame(b.frame);
    standin::destroyFrame(b.openFrame);
    harness::stopPlugin(b.plugin);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2) cycles = std::atoi(argv[2]);
    return harness::main(argc, argv, {{"instance cycles", instanceCycles}});
}
