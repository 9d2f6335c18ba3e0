// A thousand instance lives in one process, as a browser that opens and
// closes pages all day goes through them: NPP_New, a window, a document,
// scrolls with their paints, a replaced window, NPP_Destroy and the windows
// destroyed as the page goes; now and then the document before the window, a
// resize, the window taken away, the saved data of the last instance handed
// in. Afterwards the process holds as many GDI and USER objects and host
// blocks as before, and every window of the browser has its own procedure.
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
constexpr int Width = 400;
constexpr int Height = 300;

// Used entries of Wine's GDI handle table by type (below), printed when the
// count differs.
struct WineGdiTypes {
    DWORD count[256];
};

// What the process holds. GetGuiResources has the system's counts; Wine
// answers it with ERROR_CALL_NOT_IMPLEMENTED, and there we count for
// ourselves: the used entries of the process's GDI handle table, regions
// and device contexts aside, and the windows of the process, the only USER
// objects an instance makes. Wine keeps a cache of window device contexts,
// each with a visible region, that grows with the paints in flight at once;
// the plug-in makes neither (it paints through BeginPaint and EndPaint only),
// and every object it does make, fonts and pens, is counted.
struct Holdings {
    DWORD gdiObjects;
    DWORD userObjects;
    int hostBlocks;  // handed out by the host's allocator and not yet back
    WineGdiTypes wineTypes;
};

// An entry of Wine's GDI handle table, which the PEB's GdiSharedHandleTable
// points to (0x10000 entries); a used entry has a type: 1 for a device
// context, 4 for a region.
struct WineGdiEntry {
    uint64_t object;
    uint32_t owner;
    uint16_t unique;
    uint8_t type;
    uint8_t flags;
    uint64_t userPointer;
};
static_assert(sizeof(WineGdiEntry) == 24, "Wine's 32-bit layout");
constexpr int WineGdiEntries = 0x10000;
constexpr uint8_t WineRegion = 4;
constexpr uint8_t WineDC = 1;
constexpr size_t PebGdiSharedHandleTable = 0x94;  // in the 32-bit PEB

WineGdiTypes wineGdiTypes()
{
    WineGdiTypes types{};
    using GetPeb = const char*(WINAPI*)();
    const auto currentPeb = reinterpret_cast<GetPeb>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetCurrentPeb")));
    if (!currentPeb) return types;
    const auto* table = *reinterpret_cast<const WineGdiEntry* const*>(currentPeb() + PebGdiSharedHandleTable);
    for (int i = 0; table && i < WineGdiEntries; ++i) ++types.count[table[i].type];
    return types;
}

DWORD wineGdiObjects(const WineGdiTypes& types)
{
    DWORD used = 0;
    for (int type = 1; type < 256; ++type)
        if (type != WineRegion && type != WineDC) used += types.count[type];
    return used;
}

BOOL CALLBACK countWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<DWORD*>(count);
    return TRUE;
}

BOOL CALLBACK countProcessWindows(HWND window, LPARAM count)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) {
        countWindow(window, count);
        EnumChildWindows(window, countWindow, count);  // every descendant
    }
    return TRUE;
}

Holdings holdings()
{
    Holdings now{};
    SetLastError(0);
    now.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    now.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (now.gdiObjects == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
        now.wineTypes = wineGdiTypes();
        now.gdiObjects = wineGdiObjects(now.wineTypes);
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

// The browser's side of the soak: one page frame, the documents, and the
// saved data the last instance handed back, which the browser keeps for the
// next instance of the page.
struct Browser {
    standin::Plugin plugin;
    HWND frame = nullptr;
    std::string documents[4];
    NPSavedData* kept = nullptr;

    void releaseKept()
    {
        support::releaseSaved(kept);
        kept = nullptr;
    }
};

// One instance's life; its varieties by cycle number. False when an
// expectation failed (each says which cycle).
bool cycle(Browser& b, int n)
{
    const std::string at = "cycle " + std::to_string(n) + ": ";
    bool ok = true;
    const bool savedIn = n % 2 == 1 && b.kept;  // else a new block comes back
    const bool documentFirst = n % 3 == 0;
    const bool resized = n % 4 == 1;
    const bool takenAway = n % 4 == 3;
    const std::string& path = b.documents[n / 4 % 4];

    NPSavedData* handedIn = savedIn ? b.kept : nullptr;
    if (!savedIn) b.releaseKept();
    standin::Instance instance;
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

    standin::setWindow(b.plugin, instance, second, 0, 0, Width, Height);
    ok = CHECK_EQ(address(own), address(procedureOf(first)), at + "replaced window: its procedure back") && ok;
    scrollAndPaint(second, turn, 1);
    if (takenAway) standin::setWindow(b.plugin, instance, nullptr, 0, 0, Width, Height);

    NPSavedData* saved = nullptr;
    ok = CHECK_EQ(NPERR_NO_ERROR, standin::destroyInstance(b.plugin, instance, &saved), at + "NPP_Destroy") && ok;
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
    return ok;
}

void thousandCycles()
{
    Browser b;
    if (!harness::startPlugin(b.plugin)) return;
    b.frame = standin::createFrame("soak", Width, Height);
    const WNDPROC frameProc = procedureOf(b.frame);
    b.documents[0] = harness::writeTempFile("prz-soak-full.prz", document(31999));
    b.documents[1] = harness::writeTempFile("prz-soak-over.prz", document(40000));
    b.documents[2] = harness::writeTempFile("prz-soak-short.prz", document(40));
    b.documents[3] = harness::writeTempFile("prz-soak-empty.prz", "");

    // What the system makes once, on first use (caches, the fonts' first
    // realisation), is made by a first cycle before the count starts.
    cycle(b, 0);
    b.releaseKept();
    const Holdings before = holdings();

    const DWORD started = GetTickCount();
    int done = 0;
    while (done < Cycles && cycle(b, done + 1)) ++done;
    b.releaseKept();
    std::printf("%d cycles in %lu ms\n", done, GetTickCount() - started);

    const Holdings after = holdings();
    if (!CHECK_EQ(before.gdiObjects, after.gdiObjects, "GDI objects of the process"))
        for (int type = 0; type < 256; ++type)
            if (before.wineTypes.count[type] != after.wineTypes.count[type])
                std::printf("    Wine GDI type 0x%02X: %lu before, %lu after\n", type, before.wineTypes.count[type],
                            after.wineTypes.count[type]);
    CHECK_EQ(before.userObjects, after.userObjects, "USER objects of the process");
    CHECK_EQ(before.hostBlocks, after.hostBlocks, "host allocator: blocks outstanding");
    CHECK_EQ(0, support::allocatorCounts().foreignFrees, "host allocator: frees of blocks it never handed out");
    CHECK_EQ(address(frameProc), address(procedureOf(b.frame)), "the page frame's procedure");
    std::printf("GDI objects %lu, USER objects %lu, host blocks %d\n", after.gdiObjects, after.userObjects,
                after.hostBlocks);
    standin::destroyFrame(b.frame);
    harness::stopPlugin(b.plugin);
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv, {{"a thousand instance cycles", thousandCycles}});
}
