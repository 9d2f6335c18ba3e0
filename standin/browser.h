// A small browser, as the plug-in sees one: it loads the DLL as browsers do,
// hands it a host table whose allocator counts, and drives instances through
// the callback table in a browser's order. przhost and the Windows test
// programs under tests/wine share it. Nothing here checks what the plug-in
// does; it reports what it called and what came back.
#pragma once

#include "host/npapi.h"
#include "standin/param.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace standin {

// Where every call into the plug-in is written, one line each (przhost's
// --log); null writes nothing.
extern std::FILE* callLog;
// Writes one line to callLog, printf-style.
void logCall(const char* format, ...);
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

// Empty when the DLL at `path` (a Windows path) loaded with all three
// exports; otherwise what failed, and nothing stays loaded.
std::string loadModule(Module& module, const std::string& path);
void unloadModule(Module& module);

// A plug-in started the way browsers start one. It holds the tables the DLL
// keeps pointers to: do not copy or move it.
struct Plugin {
    Module module;
    NPPluginFuncs funcs{};
    NPNetscapeFuncs host{};

    Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
};

// LoadLibrary, NP_GetEntryPoints, NP_Initialize. Empty on success; otherwise
// what failed, and the module is unloaded again.
std::string startPlugin(Plugin& plugin, const std::string& path);
// NP_Shutdown and FreeLibrary; NP_Shutdown's result (0 if nothing was loaded).
NPError stopPlugin(Plugin& plugin);

// One instance as the browser keeps it: the plug-in holds pointers to npp
// and window, and the parameter texts live as long as the instance. Do not
// copy or move it.
struct Instance {
    NPP_t npp{};
    NPWindow window{};
    int number = 0;  // its name in the call log: 1, 2, ... in order of creation
    std::vector<Param> params;
    std::vector<char*> names, values;

    Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
};

// NPP_New with the tag's attributes in their order.
NPError newInstance(Plugin& plugin, Instance& instance, const std::vector<Param>& params = {},
                    uint16_t mode = NP_EMBED, NPSavedData* saved = nullptr, const std::string& type = "plugin/prz");

// NPP_Destroy; what the plug-in hands back lands in `saved` and is the
// browser's to release (support::releaseSaved).
NPError destroyInstance(Plugin& plugin, Instance& instance, NPSavedData** saved);

// NPP_SetWindow with the instance's own record, updated in place as browsers
// do: `hwnd` at x, y of its parent, width × height, clipped to itself. A
// null hwnd takes the window away.
NPError setWindow(Plugin& plugin, Instance& instance, HWND hwnd, int x, int y, int width, int height);

// What became of a stream.
struct Delivery {
    bool read = false;          // the file could be read; if not, no call was made
    NPError opened = -1;        // NPP_NewStream's result
    uint16_t type = NP_NORMAL;  // the stream type the plug-in asked for
    int32_t pushed = 0;         // bytes NPP_Write took
    NPError closed = -1;        // NPP_DestroyStream's result
};

// Hands a local file (a Windows path) to the instance as a browser does:
// NPP_NewStream, the bytes pushed through NPP_WriteReady and NPP_Write,
// NPP_StreamAsFile with the path if the plug-in asked for a file, and
// NPP_DestroyStream. Only a file on disk (local_file.h), and of it only the
// first bytes, as many as a document can hold and one more, are pushed.
Delivery deliverFile(Plugin& plugin, Instance& instance, const std::string& path,
                     const std::string& type = "plugin/prz");

}  // namespace standin
