// The plug-in's memory comes from the host table NP_Initialize last kept, and
// all of it goes back: instances driven through the real DLL.
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Has the signature of the host table's `memalloc` and fails for every size, so an instance made
// through it must run out of memory.
void* refuse(uint32_t)
{
    return nullptr;
}

// NPP_New allocates its record first: whether it gets one shows which table
// the plug-in holds.
NPError probeInstance(standin::Plugin& plugin)
{
    standin::Instance instance;
    const NPError result = standin::newInstance(plugin, instance);
    // Runs after a refused NPP_New too, and `endInstance` expects NPERR_NO_ERROR from NPP_Destroy
    // in that case as well.
    harness::endInstance(plugin, instance);
    return result;
}

// Each step builds on the table the one before left in the plug-in, so their order matters. The
// result of `probeInstance` and the allocator's counts together tell which table is in use.
void tableFromInitializeToShutdown()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    NP_InitializeFunc initialize = plugin.module.initialize;

    standin::resetAllocatorCounts();
    CHECK_EQ(NPERR_NO_ERROR, probeInstance(plugin), "instance on the browser's table");
    CHECK(standin::allocatorCounts().allocations > 0, "memory came from the browser's allocator");

    CHECK_EQ(NPERR_INVALID_FUNCTABLE_ERROR, initialize(nullptr), "NP_Initialize(null)");
    CHECK_EQ(NPERR_NO_ERROR, probeInstance(plugin), "the earlier table stays after NP_Initialize(null)");

    NPNetscapeFuncs refusing = standin::hostTable();
    refusing.memalloc = refuse;
    // The high byte is the major version, the low byte the minor: 0x0100 is 1.0.
    refusing.version = 0x0100;
    CHECK_EQ(NPERR_INCOMPATIBLE_VERSION_ERROR, initialize(&refusing), "NP_Initialize, major version 1");
    standin::resetAllocatorCounts();
    CHECK_EQ(NPERR_OUT_OF_MEMORY_ERROR, probeInstance(plugin), "a table that failed the check is kept all the same");
    CHECK_EQ(0, standin::allocatorCounts().allocations, "the earlier table is not used");

    // The working table has to be back before NP_Shutdown: with the refusing one still in place,
    // the out-of-memory result after shutdown would not show that the table was dropped.
    CHECK_EQ(NPERR_NO_ERROR, initialize(&plugin.host), "NP_Initialize again");
    CHECK_EQ(NPERR_NO_ERROR, probeInstance(plugin), "a later table replaces the earlier one");

    // Called directly on the module, so that the DLL stays loaded and `probeInstance` can still
    // call into it; unloading comes last.
    CHECK_EQ(NPERR_NO_ERROR, plugin.module.shutdown(), "NP_Shutdown");
    standin::resetAllocatorCounts();
    CHECK_EQ(NPERR_OUT_OF_MEMORY_ERROR, probeInstance(plugin), "after NP_Shutdown no table: no memory");
    CHECK_EQ(0, standin::allocatorCounts().allocations, "nothing allocated after NP_Shutdown");
    standin::unloadModule(plugin.module);
}

// A small document in the document encoding, in the temp folder.
std::string writeDocument()
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "prz-host-services.prz";
    // An array of single bytes, not a string literal: sizeof gives the 15 bytes written, with no
    // terminator.
    const unsigned char text[] = {0xC8, 0xD3, 0xE3, ' ', 'P', 'R', 'Z', ' ', '1', '2', '\r', '\n', 0xC7, 0xE1, 0xE1};
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text, 1, sizeof text, f);
        std::fclose(f);
    }
    return path;
}

// New, window, document, paint, destroy: what the plug-in took from the
// browser's allocator it gave back, but for the saved data it hands over.
void everyBlockComesBack()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    const std::string document = writeDocument();
    // Reset after the start, so that the counts cover the instance's life and not what starting
    // the plug-in took.
    standin::resetAllocatorCounts();
    {
        standin::Instance instance;
        harness::Page page(400, 300);
        CHECK_EQ(NPERR_NO_ERROR, standin::newInstance(plugin, instance, {{"pcfont", "2"}, {"pcsize", "30"}}),
                 "NPP_New");
        CHECK_EQ(NPERR_NO_ERROR, standin::setWindow(plugin, instance, page.window, 0, 0, 400, 300), "NPP_SetWindow");
        CHECK_EQ(NP_ASFILE, standin::deliverFile(plugin, instance, document).type, "stream type asked for");
        // Lets the window handle its waiting messages, painting among them, while the instance is
        // alive and its allocations are counted.
        standin::pumpMessages();
        NPSavedData* saved = nullptr;
        CHECK_EQ(NPERR_NO_ERROR, standin::destroyInstance(plugin, instance, &saved), "NPP_Destroy");
        CHECK(saved != nullptr, "saved data handed back");
        // The saved data is the browser's to free once NPP_Destroy has returned. It must go before
        // the counts are read, or its blocks would show up as still held.
        standin::releaseSaved(saved);
    }
    // Read after the inner scope has closed, when the page's windows are gone too. A positive
    // number of allocations is required first, since zero live blocks would prove nothing if the
    // plug-in had never used this allocator.
    const standin::AllocatorCounts counts = standin::allocatorCounts();
    CHECK(counts.allocations > 0, "memory came from the browser's allocator");
    CHECK_EQ(0, counts.live, "blocks still held");
    CHECK_EQ(0, counts.foreignFrees, "blocks freed that the browser never handed out");
    DeleteFileA(document.c_str());
    harness::stopPlugin(plugin);
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv,
                         {
                             {"the host table from NP_Initialize to NP_Shutdown", tableFromInitializeToShutdown},
                             {"every block comes back", everyBlockComesBack},
                         });
}
