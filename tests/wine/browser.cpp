#include "tests/wine/browser.h"

#include <cstdio>
#include <cstdlib>
#include <set>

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
    const bool found = CHECK(module.getEntryPoints != nullptr, "export NP_GetEntryPoints") &
                       CHECK(module.initialize != nullptr, "export NP_Initialize") &
                       CHECK(module.shutdown != nullptr, "export NP_Shutdown");
    if (!found) unloadModule(module);
    return found;
}

void unloadModule(Module& module)
{
    if (module.handle) FreeLibrary(module.handle);
    module = Module{};
}

namespace {

std::set<void*> liveBlocks;
AllocatorCounts counts{};

void* countingAlloc(uint32_t size)
{
    void* block = std::malloc(size ? size : 1);
    if (!block) return nullptr;
    liveBlocks.insert(block);
    ++counts.allocations;
    return block;
}

void countingFree(void* block)
{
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

}  // namespace browser
