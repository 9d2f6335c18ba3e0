/*
 * Plays the browser's part for the Windows test programs: it loads a plug-in DLL, gives it a host
 * table and calls it through the callbacks it fills in. The order is startPlugin, newInstance,
 * then setWindow and deliverFile, destroyInstance, and stopPlugin last, because unloading the DLL
 * leaves the callback table pointing at nothing. The path set by main and the allocator's counts
 * are shared by the whole program, so one plug-in's blocks show up in the next one's numbers
 * unless the caller allows for them.
 */
#include "tests/wine/browser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace browser {

std::string pluginPath;

int main(int argc, char** argv, std::initializer_list<check::Case> cases)
{
    if (argc < 2) {
        std::printf("usage: %s PLUGIN.DLL\n", argv[0]);
        return 2;
    }
    pluginPath = argv[1];
    return check::run(cases);
}

namespace {

// GetProcAddress's result, as the function type the export has.
template <class F>
void findExport(HMODULE module, const char* name, F& function)
{
    // The step through void (*)() keeps compilers from warning about a cast between unrelated
    // function types.
    function = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

bool loadModule(Module& module)
{
    module.handle = LoadLibraryA(pluginPath.c_str());
    if (!CHECK(module.handle != nullptr, "LoadLibrary " + pluginPath + ", error " + std::to_string(GetLastError())))
        return false;
    findExport(module.handle, "NP_GetEntryPoints", module.getEntryPoints);
    findExport(module.handle, "NP_Initialize", module.initialize);
    findExport(module.handle, "NP_Shutdown", module.shutdown);
    // A single & evaluates all three checks, so one run reports every missing export; && would
    // stop at the first.
    const bool found = CHECK(module.getEntryPoints != nullptr, "export NP_GetEntryPoints") &
                       CHECK(module.initialize != nullptr, "export NP_Initialize") &
                       CHECK(module.shutdown != nullptr, "export NP_Shutdown");
    if (!found) unloadModule(module);
    return found;
}

void unloadModule(Module& module)
{
    if (module.handle) FreeLibrary(module.handle);
    // Clearing the handle with the pointers makes a second unload harmless and lets stopPlugin see
    // that nothing is loaded.
    module = Module{};
}

namespace {

std::set<void*> liveBlocks;
AllocatorCounts counts{};

void* countingAlloc(uint32_t size)
{
    // malloc(0) may return null, which a plug-in would take for exhausted memory, so a zero
    // request gets one byte.
    void* block = std::malloc(size ? size : 1);
    if (!block) return nullptr;
    liveBlocks.insert(block);
    ++counts.allocations;
    return block;
}

void countingFree(void* block)
{
    // Foreign frees count here too: freeing null, which is never in the set, adds one to both
    // frees and foreignFrees.
    ++counts.frees;
    if (liveBlocks.erase(block) == 0) {
        ++counts.foreignFrees;  // never ours: leave it alone
        return;
    }
    std::free(block);
}

}  // namespace

AllocatorCounts allocatorCounts()
{
    AllocatorCounts now = counts;
    // The set is the only source for live. After three allocations, one free, a reset and another
    // free, the result is 0 allocations, 1 free, 1 live.
    now.live = int(liveBlocks.size());
    return now;
}

void resetAllocator()
{
    counts = AllocatorCounts{};
}

NPNetscapeFuncs hostTable()
{
    NPNetscapeFuncs host{};
    host.size = sizeof host;
    // Major version in the high byte, minor in the low one: 0.6 gives 0x0006.
    host.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
    host.memalloc = countingAlloc;
    host.memfree = countingFree;
    return host;
}

bool startPlugin(Plugin& plugin)
{
    if (!loadModule(plugin.module)) return false;
    plugin.funcs = NPPluginFuncs{};
    plugin.funcs.size = sizeof plugin.funcs;
    plugin.host = hostTable();
    // && keeps NP_Initialize from running after a failed NP_GetEntryPoints. On failure the module
    // is unloaded, so a later stopPlugin returns at once.
    const bool started = CHECK_EQ(NPERR_NO_ERROR, plugin.module.getEntryPoints(&plugin.funcs), "NP_GetEntryPoints") &&
                         CHECK_EQ(NPERR_NO_ERROR, plugin.module.initialize(&plugin.host), "NP_Initialize");
    if (!started) unloadModule(plugin.module);
    return started;
}

void stopPlugin(Plugin& plugin)
{
    if (!plugin.module.handle) return;
    CHECK_EQ(NPERR_NO_ERROR, plugin.module.shutdown(), "NP_Shutdown");
    unloadModule(plugin.module);
}

NPError newInstance(Plugin& plugin, Instance& instance, std::initializer_list<Param> params, uint16_t mode,
                    NPSavedData* saved)
{
    // These arrays last only for the call; the strings they point to stay the caller's.
    std::vector<char*> names, values;
    for (const Param& p : params) {
        names.push_back(const_cast<char*>(p.name));
        values.push_back(const_cast<char*>(p.value));
    }
    char type[] = "plugin/prz";
    return plugin.funcs.newp(type, &instance.npp, mode, int16_t(names.size()), names.data(), values.data(), saved);
}

NPError destroyInstance(Plugin& plugin, Instance& instance, NPSavedData** saved)
{
    return plugin.funcs.destroy(&instance.npp, saved);
}

void releaseSaved(Plugin& plugin, NPSavedData* saved)
{
    if (!saved) return;
    // buf goes first, since it can't be read once the structure is freed. Both go through the
    // host's memfree, so a block from another allocator is counted as foreign.
    if (saved->buf) plugin.host.memfree(saved->buf);
    plugin.host.memfree(saved);
}

namespace {

const char PageClass[] = "PrzBrowserPage";

void registerPageClass()
{
    static bool registered = false;
    if (registered) return;
    WNDCLASSA page{};
    page.lpfnWndProc = DefWindowProcA;
    page.hInstance = GetModuleHandleA(nullptr);
    page.hCursor = LoadCursor(nullptr, IDC_ARROW);
    page.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    page.lpszClassName = PageClass;
    // A failed registration leaves this false, so the next call tries again.
    registered = RegisterClassA(&page) != 0;
}

}  // namespace

HWND createPageWindow(int width, int height)
{
    registerPageClass();
    RECT frameRect{0, 0, width, height};
    // Grows the rectangle by borders and caption so that the client area is width × height. Left
    // and top can turn negative, hence the subtractions below.
    AdjustWindowRect(&frameRect, WS_OVERLAPPEDWINDOW, FALSE);
    HWND frame = CreateWindowA(PageClass, "page", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                               frameRect.right - frameRect.left, frameRect.bottom - frameRect.top, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    HWND page = CreateWindowA(PageClass, "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, width, height, frame,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
    CHECK(frame && page, "page window created");
    pumpMessages();
    return page;
}

void destroyPageWindow(HWND page)
{
    // Starts from the top-level frame, as destroying just the page would leave the frame open.
    if (page) DestroyWindow(GetAncestor(page, GA_ROOT));
    pumpMessages();
}

NPError setWindow(Plugin& plugin, Instance& instance, HWND hwnd, int width, int height)
{
    NPWindow& w = instance.window;
    w = NPWindow{};
    w.window = hwnd;
    w.width = uint32_t(width);
    w.height = uint32_t(height);
    // NPRect runs top, left, bottom, right, so height comes before width: a 400 × 300 window gives
    // {0, 0, 300, 400}.
    w.clipRect = NPRect{0, 0, uint16_t(height), uint16_t(width)};
    w.type = 1;  // a window, not a drawable
    return plugin.funcs.setwindow(&instance.npp, &w);
}

uint16_t deliverFile(Plugin& plugin, Instance& instance, const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    CHECK(file.good(), "document " + path + " readable");
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

    std::string url = "file:///" + path;
    std::replace(url.begin(), url.end(), '\\', '/');
    NPStream stream{};
    stream.url = url.c_str();
    stream.end = uint32_t(bytes.size());
    char type[] = "plugin/prz";
    // Stays NP_NORMAL, and is returned as such, if the plug-in doesn't set it.
    uint16_t streamType = NP_NORMAL;
    CHECK_EQ(NPERR_NO_ERROR, plugin.funcs.newstream(&instance.npp, type, &stream, false, &streamType),
             "NPP_NewStream");

    // Browsers push the data for NP_ASFILE as well, in pieces the plug-in is ready for.
    int32_t offset = 0;
    while (offset < int32_t(bytes.size())) {
        const int32_t ready = plugin.funcs.writeready(&instance.npp, &stream);
        if (!CHECK(ready > 0, "NPP_WriteReady wants data")) break;
        // With a large ready, 10000 bytes go out as 4096, 4096 and 1808. An empty file skips the
        // loop, yet its stream is still opened and closed.
        const int32_t piece = std::min<int32_t>({ready, int32_t(bytes.size()) - offset, 4096});
        const int32_t taken = plugin.funcs.write(&instance.npp, &stream, offset, piece,
                                                 const_cast<char*>(bytes.data() + offset));
        if (!CHECK(taken > 0, "NPP_Write takes data")) break;
        // Advances by what was taken, not offered, so the rest of a partly accepted piece is sent
        // again.
        offset += taken;
    }
    if (streamType == NP_ASFILE || streamType == NP_ASFILEONLY)
        plugin.funcs.asfile(&instance.npp, &stream, path.c_str());
    CHECK_EQ(NPERR_NO_ERROR, plugin.funcs.destroystream(&instance.npp, &stream, NPERR_NO_ERROR), "NPP_DestroyStream");
    return streamType;
}

void pumpMessages()
{
    MSG msg;
    // PeekMessageA returns false on an empty queue, where GetMessage would block the test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace browser
