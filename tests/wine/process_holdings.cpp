#include "tests/wine/process_holdings.h"

#include "standin/page_window.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace holdings {
namespace {

const Kind* find(const Holdings& h, const char* name)
{
    for (size_t i = 0; i < h.size; ++i)
        if (std::strcmp(h.kinds[i].name, name) == 0) return &h.kinds[i];
    return nullptr;
}

bool listed(const Holdings& h, const char* name)
{
    return find(h, name) != nullptr;
}

long long countOf(const Holdings& h, const char* name)
{
    const Kind* kind = find(h, name);
    return kind ? kind->count : 0;
}

template <class F>
F procedure(const char* module, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA(module), name)));
}

bool underWine()
{
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// GDI objects by GetObjectType's type (OBJ_PEN .. OBJ_COLORSPACE).
const char* const GdiTypeNames[] = {
    "",
    "GDI objects: pens",
    "GDI objects: brushes",
    "GDI objects: DCs",
    "GDI objects: metafile DCs",
    "GDI objects: palettes",
    "GDI objects: fonts",
    "GDI objects: bitmaps",
    "GDI objects: regions",
    "GDI objects: metafiles",
    "GDI objects: memory DCs",
    "GDI objects: extended pens",
    "GDI objects: enhanced metafile DCs",
    "GDI objects: enhanced metafiles",
    "GDI objects: colour spaces",
};
static_assert(std::size(GdiTypeNames) == OBJ_COLORSPACE + 1, "a name for every type");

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

void countWineGdiObjects(Holdings& h)
{
    using GetPeb = const char*(WINAPI*)();
    const auto currentPeb = procedure<GetPeb>("ntdll.dll", "RtlGetCurrentPeb");
    if (!currentPeb) return;
    const auto* table = *reinterpret_cast<const WineGdiEntry* const*>(currentPeb() + PebGdiSharedHandleTable);
    long long byType[std::size(GdiTypeNames)] = {}, windowDCs = 0;
    for (int i = 0; table && i < WineGdiEntries; ++i) {
        if (table[i].type == 0) continue;
        const auto handle = reinterpret_cast<HGDIOBJ>(uintptr_t(i) | uintptr_t(table[i].unique) << 16);
        const DWORD type = GetObjectType(handle);
        if (type < std::size(byType)) ++byType[type];
        if (type == OBJ_DC && WindowFromDC(static_cast<HDC>(handle))) ++windowDCs;
    }
    for (size_t type = 1; type < std::size(byType); ++type) add(h, GdiTypeNames[type], byType[type]);
    // A window's DC from GetDC or BeginPaint is the system's cache's until
    // released, when it loses its window; a new one is made only when the
    // cache has none free.
    add(h, "GDI objects: DCs got for a window and not released", windowDCs);
}

BOOL CALLBACK countWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<long long*>(count);
    return TRUE;
}

bool ours(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

BOOL CALLBACK countTopLevel(HWND window, LPARAM count)
{
    if (ours(window)) *reinterpret_cast<long long*>(count) += 1 + descendants(window);
    return TRUE;
}

// Menus, cursors and icons and accelerator tables live in Wine's USER handle
// table, whose handles are 0x20 + 2 × index (the generation above is left
// out, which Wine's lookups accept); each kind answers a call that changes
// nothing.
constexpr int WineUserHandles = (0xFFEF - 0x20 + 1) / 2;

void countWineUserObjects(Holdings& h)
{
    long long windows = 0, messageOnly = 0;
    EnumWindows(countTopLevel, reinterpret_cast<LPARAM>(&windows));
    for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr));)
        if (ours(window)) messageOnly += 1 + descendants(window);
    add(h, "USER objects: windows", windows);
    add(h, "USER objects: message-only windows", messageOnly);

    using CursorFrameInfo = HCURSOR(WINAPI*)(HCURSOR, DWORD, DWORD, DWORD*, DWORD*);
    const auto frameInfo = procedure<CursorFrameInfo>("user32.dll", "GetCursorFrameInfo");
    long long menus = 0, cursors = 0, accelerators = 0;
    for (int i = 0; i < WineUserHandles; ++i) {
        const auto handle = reinterpret_cast<HANDLE>(uintptr_t(0x20 + 2 * i));
        DWORD rate = 0, steps = 0;
        menus += IsMenu(static_cast<HMENU>(handle)) != FALSE;
        cursors += frameInfo && frameInfo(static_cast<HCURSOR>(handle), 0, 0, &rate, &steps);
        accelerators += CopyAcceleratorTableA(static_cast<HACCEL>(handle), nullptr, 0) > 0;
    }
    add(h, "USER objects: menus", menus);
    add(h, "USER objects: cursors and icons", cursors);
    add(h, "USER objects: accelerator tables", accelerators);
}

void countSystemGuiObjects(Holdings& h)
{
    add(h, "GDI objects", GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    add(h, "USER objects", GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
}

// Kernel handles by the type of their object. Handles are multiples of 4,
// each new one the lowest free: past the last there are only unused ones.
constexpr uintptr_t HandleStep = 4;
constexpr int UnusedRunAtTheEnd = 4096;

void countKernelHandles(Holdings& h)
{
    using QueryObject = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    const auto queryObject = procedure<QueryObject>("ntdll.dll", "NtQueryObject");
    constexpr int ObjectTypeInformation = 2;
    struct TypeInformation {
        USHORT length, maximumLength;  // a UNICODE_STRING naming the type
        const WCHAR* name;
        ULONG rest[32];
        WCHAR text[64];
    };
    int unused = 0;
    for (uintptr_t value = HandleStep; unused < UnusedRunAtTheEnd; value += HandleStep) {
        const auto handle = reinterpret_cast<HANDLE>(value);
        DWORD flags = 0;
        if (!GetHandleInformation(handle, &flags)) {
            ++unused;
            continue;
        }
        unused = 0;
        TypeInformation type{};
        char name[sizeof Kind::name] = "kernel handles: ";
        const size_t prefix = std::strlen(name);
        if (queryObject && queryObject(handle, ObjectTypeInformation, &type, sizeof type, nullptr) == 0 && type.name)
            WideCharToMultiByte(CP_ACP, 0, type.name, type.length / 2, name + prefix, int(sizeof name - prefix - 1),
                                nullptr, nullptr);
        if (name[prefix] == 0) std::strcat(name, "(type unknown)");
        add(h, name, 1);
    }
}

// Every heap's busy blocks: what malloc, new, HeapAlloc, LocalAlloc and
// GlobalAlloc handed out and nobody gave back.
void countHeaps(Holdings& h)
{
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(DWORD(std::size(heaps)), heaps);
    add(h, "heaps", count);
    long long bytes = 0, blocks = 0;
    for (DWORD i = 0; i < count && i < std::size(heaps); ++i) {
        HeapLock(heaps[i]);
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                bytes += entry.cbData;
                ++blocks;
            }
        HeapUnlock(heaps[i]);
    }
    add(h, "heap bytes in use", bytes);
    add(h, "heap blocks in use", blocks);
}

}  // namespace

void add(Holdings& h, const char* name, long long count)
{
    if (const Kind* kind = find(h, name)) {
        h.kinds[size_t(kind - h.kinds)].count += count;
        return;
    }
    if (h.size == std::size(h.kinds)) return;
    Kind& kind = h.kinds[h.size++];
    std::snprintf(kind.name, sizeof kind.name, "%s", name);
    kind.count = count;
}

long long descendants(HWND window)
{
    long long count = 0;
    EnumChildWindows(window, countWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

Holdings countHoldings()
{
    standin::pumpMessages();
    Holdings h{};
    if (underWine()) {
        countWineGdiObjects(h);
        countWineUserObjects(h);
    } else {
        countSystemGuiObjects(h);
    }
    countKernelHandles(h);
    countHeaps(h);  // last: the counts before may use the heap for a while
    return h;
}

bool sameHoldings(const Holdings& before, const Holdings& after)
{
    bool same = true;
    const auto report = [&](const char* name) {
        const long long b = countOf(before, name), a = countOf(after, name);
        if (b == a) return;
        std::printf("  %s: %lld before, %lld after\n", name, b, a);
        same = false;
    };
    for (size_t i = 0; i < before.size; ++i) report(before.kinds[i].name);
    for (size_t i = 0; i < after.size; ++i)
        if (!listed(before, after.kinds[i].name)) report(after.kinds[i].name);
    return same;
}

}  // namespace holdings
