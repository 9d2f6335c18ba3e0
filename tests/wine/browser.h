// A small stand-in for a browser, shared by the Windows test programs: it
// loads the plug-in DLL as browsers do, hands it a host table whose memory
// service counts, and drives instances through the callback table.
#pragma once

#include "host/npapi.h"
#include "tests/wine/check.h"

#include <windows.h>

#include <initializer_list>
#include <string>

namespace browser {

// The plug-in DLL under test, a Windows path (the programs' first argument).
extern std::string pluginPath;

// Sets pluginPath from the command line and runs the cases (check::run).
int main(int argc, char** argv, std::initializer_list<check::Case> cases);

// A function's address, to compare and print.
template <class F>
const void* address(F function)
{
    return reinterpret_cast<const void*>(function);
}

// The module as a browser holds it: loaded with LoadLibrary, the three
// exports found by name.
struct Module {
    HMODULE handle = nullptr;
    NP_GetEntryPointsFunc getEntryPoints = nullptr;
    NP_InitializeFunc initialize = nullptr;
    NP_ShutdownFunc shutdown = nullptr;
};

// False, with the failure reported, when the DLL does not load or an export is missing.
bool loadModule(Module& module);
void unloadModule(Module& module);

// The host's allocator: every block it hands out is counted until it comes
// back. Freeing a block it never handed out counts as a foreign free.
struct AllocatorCounts {
    int allocations;
    int frees;
    int live;
    int foreignFrees;
};
AllocatorCounts allocatorCounts();
void resetAllocator();  // forgets the counts (live blocks stay allocated)

// The host table of a 0.6 browser: 52 bytes, version 0.6, entries 9 and 10
// the counting allocator, every other service null.
NPNetscapeFuncs hostTable();

// A plug-in started the way browsers start one: module loaded, callbacks
// received (NP_GetEntryPoints), host table handed over (NP_Initialize). It
// holds the table the DLL keeps a pointer to: do not copy or move it.
struct Plugin {
    Module module;
    NPPluginFuncs funcs{};
    NPNetscapeFuncs host{};

    Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
};

// False, with the failure reported, when a step fails.
bool startPlugin(Plugin& plugin);
// NP_Shutdown and FreeLibrary.
void stopPlugin(Plugin& plugin);

}  // namespace browser
