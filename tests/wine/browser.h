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

// One instance as the browser keeps it. The plug-in holds pointers to npp
// and window: do not copy or move it.
struct Instance {
    NPP_t npp{};
    NPWindow window{};

    Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
};

// An attribute of the embedding tag.
struct Param {
    const char* name;
    const char* value;
};

// NPP_New for MIME type "plugin/prz" with the tag's attributes in their order.
NPError newInstance(Plugin& plugin, Instance& instance, std::initializer_list<Param> params = {},
                    uint16_t mode = NP_EMBED, NPSavedData* saved = nullptr);

// NPP_Destroy; what the plug-in hands back lands in `saved`, and is the
// browser's to release (releaseSaved).
NPError destroyInstance(Plugin& plugin, Instance& instance, NPSavedData** saved);
void releaseSaved(Plugin& plugin, NPSavedData* saved);

// A visible page window of width × height inside a top-level frame, its
// procedure DefWindowProc: the kind of window browsers give a plug-in.
HWND createPageWindow(int width, int height);
void destroyPageWindow(HWND page);  // with its frame and every child

// NPP_SetWindow with `hwnd` at 0,0, clipped to width × height; a null hwnd
// takes the window away.
NPError setWindow(Plugin& plugin, Instance& instance, HWND hwnd, int width, int height);

// Hands a local file (a Windows path) to the instance as a browser does:
// NPP_NewStream, the bytes pushed through NPP_WriteReady and NPP_Write, then
// NPP_StreamAsFile with the path if the plug-in asked for a file, and
// NPP_DestroyStream. Returns the stream type the plug-in asked for.
uint16_t deliverFile(Plugin& plugin, Instance& instance, const std::string& path);

// Dispatches the messages waiting for this thread (paints among them).
void pumpMessages();

}  // namespace browser
