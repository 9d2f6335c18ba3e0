// A thousand instance lives in one process, as a browser that opens and
// closes pages all day goes through them: NPP_New, a window, a document,
// scrolls with their paints, a second document, printing, a replaced window,
// a window shared with a second instance, NPP_Destroy and the windows
// destroyed as the page goes; now and then the document before the window, a
// resize, a button clicked (its box closed from here), the window taken away
// and given back or taken away for good, the saved data of the last instance
// handed in; and every so often the library unloaded and loaded again
// (NP_Shutdown, FreeLibrary, LoadLibrary). Every window of the browser holds
// the controls its attachments made and no other, and has its own procedure
// back at the end of each life; afterwards the process holds as many GDI
// objects (pens, brushes, fonts, device contexts), windows and host blocks as
// before.
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using harness::procedureOf;
using standin::address;

constexpr int Cycles = 1000;
constexpr int ReloadEvery = 250;  // cycles between two unloads of the library
// Cycles between two button clicks. Wine's X11 driver waits two seconds for
// a window manager (our display has none) whenever a top-level window goes,
// as every message box does.
constexpr int ClickEvery = 100;
constexpr int Width = 400;
constexpr int Height = 300;
constexpr int ControlsPerAttachment = 4;  // three buttons and the scroll bar

// Objects of the process by GetObjectType's type (OBJ_PEN .. OBJ_COLORSPACE),
// printed by name when the count differs.
struct GdiTypes {
    DWORD count[OBJ_COLORSPACE + 1];
};
const char* const GdiTypeNames[] = {
    "",         "pens",       "brushes",       "DCs",                   "metafile DCs",       "palettes",
    "fonts",    "bitmaps",    "regions",       "metafiles",             "memory DCs",         "extended pens",
    "enhanced metafile DCs",  "enhanced metafiles", "colour spaces",
};
static_assert(std::size(GdiTypeNames) == OBJ_COLORSPACE + 1, "a name for every type");

// What the process holds. GetGuiResources has the system's counts; Wine
// answers it with ERROR_CALL_NOT_IMPLEMENTED, and there we count for
// ourselves: the objects of the process's GDI handle table but regions
// (pens, brushes, fonts, bitmaps, device contexts: every object an instance
// makes or could leak), and the windows of the process with all their
// descendants, the only USER objects an instance makes. Regions come and go
// with the system's own update and visible regions, which no plug-in call
// leaves behind.
struct Holdings {
    DWORD gdiObjects;
    DWORD userObjects;
    int hostBlocks;  // handed out by the host's allocator and not yet back
    GdiTypes gdiTypes;
};

// An entry of Wine's GDI handle table, which the PEB's GdiSharedHandleTable
// points to (0x10000 entries, the same layout in both widths); an entry is
// used when it has a type, and its handle is its index with `unique` above.
struct WineGdiEntry {
    uint64_t object;
    uint32_t owner;
    uint16_t unique;
    uint8_t type;
    uint8_t flags;
    uint64_t userPointer;
};
static_assert(sizeof(WineGdiEntry) == 24, "Wine's layout");
constexpr int WineGdiEntries = 0x10000;
constexpr size_t PebGdiSharedHandleTable = sizeof(void*) == 8 ? 0xF8 : 0x94;  // in the 64-bit or 32-bit PEB

GdiTypes wineGdiTypes()
{
    GdiTypes types{};
    using GetPeb = const char*(WINAPI*)();
    const auto currentPeb = reinterpret_cast<GetPeb>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetCurrentPeb")));
    if (!currentPeb) return types;
    const auto* table = *reinterpret_cast<const WineGdiEntry* const*>(currentPeb() + PebGdiSharedHandleTable);
    for (int i = 0; table && i < WineGdiEntries; ++i) {
        if (table[i].type == 0) continue;
        const auto handle = reinterpret_cast<HGDIOBJ>(uintptr_t(i) | uintptr_t(table[i].unique) << 16);
        const DWORD type = GetObjectType(handle);
        if (type < std::size(types.count)) ++types.count[type];
    }
    return types;
}

DWORD objectsButRegions(const GdiTypes& types)
{
    DWORD count = 0;
    for (DWORD type = 1; type < std::size(types.count); ++type)
        if (type != OBJ_REGION) count += types.count[type];
    return count;
}

BOOL CALLBACK countWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<DWORD*>(count);
    return TRUE;
}

// A window's descendants: its child windows and theirs.
DWORD descendants(HWND window)
{
    DWORD count = 0;
    EnumChildWindows(window, countWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

BOOL CALLBACK countProcessWindows(HWND window, LPARAM count)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) *reinterpret_cast<DWORD*>(count) += 1 + descendants(window);
    return TRUE;
}

Holdings holdings()
{
    standin::pumpMessages();  // what the messages still queued make, before the count
    Holdings now{};
    SetLastError(0);
    now.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    now.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (now.gdiObjects == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
        now.gdiTypes = wineGdiTypes();
        now.gdiObjects = objectsButRegions(now.gdiTypes);
        now.userObjects = 0;
        EnumWindows(countProcessWindows, reinterpret_cast<LPARAM>(&now.userObjects));
    }
    now.hostBlocks = support::allocatorCounts().live;
    return now;
}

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
    const DWORD expectedOnFirst = ControlsPerAttachment;
    const DWORD expectedOnSecond = ControlsPerAttachment * (givenBack ? 3 : 2);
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
    ok = CHECK_EQ(DWORD(0), descendants(b.frame), at + "the page frame holds no window") && ok;
    return ok;
}

// NP_Shutdown, FreeLibrary, LoadLibrary, NP_GetEntryPoints, NP_Initialize.
bool reload(Browser& b)
{
    harness::stopPlugin(b.plugin);
    return harness::startPlugin(b.plugin);
}

void thousandCycles()
{
    Browser b;
    if (!harness::startPlugin(b.plugin)) return;
    b.frame = standin::createFrame("soak", Width, Height);
    const WNDPROC frameProc = procedureOf(b.frame);
    b.printer = CreateCompatibleDC(nullptr);
    b.documents[0] = harness::writeTempFile("prz-soak-full.prz", document(31999));
    b.documents[1] = harness::writeTempFile("prz-soak-over.prz", document(40000));
    b.documents[2] = harness::writeTempFile("prz-soak-short.prz", document(40));
    b.documents[3] = harness::writeTempFile("prz-soak-empty.prz", "");

    // What the system makes once, on first use (caches, the fonts' first
    // realisation, the boxes' icons), is made by a first round of every kind
    // of cycle before the count starts. The brushes of the system colours
    // are made on first use as well, some only when our frame is drawn
    // inactive because another program's window took the activation: all
    // are made now.
    for (int colour = 0; colour <= COLOR_MENUBAR; ++colour) GetSysColorBrush(colour);
    for (int n = 1; n <= 12; ++n) cycle(b, n, n <= 3 ? n - 1 : -1);
    reload(b);
    b.releaseKept();
    const Holdings before = holdings();

    const DWORD started = GetTickCount();
    int done = 0;
    for (int n = 1; n <= Cycles && cycle(b, n, n % ClickEvery == 0 ? n / ClickEvery % 3 : -1); ++n) {
        ++done;
        if (n % ReloadEvery == 0 && n < Cycles && !reload(b)) break;
    }
    b.releaseKept();
    std::printf("%d cycles in %lu ms\n", done, GetTickCount() - started);

    const Holdings after = holdings();
    if (!CHECK_EQ(before.gdiObjects, after.gdiObjects, "GDI objects of the process"))
        for (DWORD type = 1; type < std::size(after.gdiTypes.count); ++type)
            if (before.gdiTypes.count[type] != after.gdiTypes.count[type])
                std::printf("    %s: %lu before, %lu after\n", GdiTypeNames[type], before.gdiTypes.count[type],
                            after.gdiTypes.count[type]);
    CHECK_EQ(before.userObjects, after.userObjects, "USER objects of the process");
    CHECK_EQ(before.hostBlocks, after.hostBlocks, "host allocator: blocks outstanding");
    CHECK_EQ(0, support::allocatorCounts().foreignFrees, "host allocator: frees of blocks it never handed out");
    CHECK_EQ(address(frameProc), address(procedureOf(b.frame)), "the page frame's procedure");
    std::printf("GDI objects %lu, USER objects %lu, host blocks %d\n", after.gdiObjects, after.userObjects,
                after.hostBlocks);
    DeleteDC(b.printer);
    standin::destroyFrame(b.frame);
    harness::stopPlugin(b.plugin);
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv, {{"a thousand instance cycles", thousandCycles}});
}
