// The module exports' rules: which tables they accept, what they write into
// the browser's callback table, and where `hostFuncs` points from load to
// shutdown. The sizes of the Windows tables (44 and 52 bytes on 32-bit, 88
// and 104 on 64-bit) are checked on the real DLLs under Wine; here the tables
// have the native width.
#include "npapi/host_services.h"
#include "npapi/npapi.h"
#include "npapi/plugin_callbacks.h"
#include "standin/counting_allocator.h"
#include "tests/fake_win32/fake_win32.h"
#include "view/view_window_proc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr unsigned char Untouched = 0xA5;

// A callback table with room behind the part we may write, all bytes set to
// Untouched except the size the browser declares.
struct GuardedPluginFuncs {
    NPPluginFuncs funcs;
    unsigned char tail[32];
};

GuardedPluginFuncs guardedTable(uint16_t size)
{
    GuardedPluginFuncs table;
    std::memset(&table, Untouched, sizeof table);
    table.funcs.size = size;
    return table;
}

struct HostFuncsTest : ::testing::Test {
    void TearDown() override { NP_Shutdown(); }
};

struct EntryPointsTest : HostFuncsTest {};

TEST_F(EntryPointsTest, NoHostTableAtLoad)
{
    EXPECT_EQ(hostFuncs, nullptr);
}

TEST_F(EntryPointsTest, GetEntryPointsRejectsNullAndShortTables)
{
    EXPECT_EQ(NP_GetEntryPoints(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);

    for (uint16_t size : {uint16_t(0), uint16_t(4), uint16_t(sizeof(NPPluginFuncs) - 1)}) {
        GuardedPluginFuncs table = guardedTable(size);
        const GuardedPluginFuncs before = table;
        EXPECT_EQ(NP_GetEntryPoints(&table.funcs), NPERR_INVALID_FUNCTABLE_ERROR) << "size " << size;
        EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0) << "size " << size << ": table written";
    }
}

// The size is taken as unsigned: 0x8000 and 0xFFFF are long tables.
TEST_F(EntryPointsTest, GetEntryPointsFillsVersionAndTenEntriesOnly)
{
    for (uint16_t size : {uint16_t(sizeof(NPPluginFuncs)), uint16_t(0x8000), uint16_t(0xFFFF)}) {
        GuardedPluginFuncs table = guardedTable(size);
        ASSERT_EQ(NP_GetEntryPoints(&table.funcs), NPERR_NO_ERROR) << "size " << size;
        const NPPluginFuncs& f = table.funcs;
        EXPECT_EQ(f.size, size);
        EXPECT_EQ(f.version, 6);
        EXPECT_EQ(f.newp, &NPP_New);
        EXPECT_EQ(f.destroy, &NPP_Destroy);
        EXPECT_EQ(f.setwindow, &NPP_SetWindow);
        EXPECT_EQ(f.newstream, &NPP_NewStream);
        EXPECT_EQ(f.destroystream, &NPP_DestroyStream);
        EXPECT_EQ(f.asfile, &NPP_StreamAsFile);
        EXPECT_EQ(f.writeready, &NPP_WriteReady);
        EXPECT_EQ(f.write, &NPP_Write);
        EXPECT_EQ(f.print, &NPP_Print);
        EXPECT_EQ(f.event, nullptr) << "the browser's value must be replaced";
        for (unsigned char byte : table.tail) ASSERT_EQ(byte, Untouched) << "written behind entry 10";
    }
}

struct InitializeCase {
    uint16_t version;
    uint16_t size;
    NPError result;
    const char* what;
};

// The version check comes first; either way the table is kept.
const InitializeCase InitializeCases[] = {
    {0x0000, sizeof(NPNetscapeFuncs), NPERR_NO_ERROR, "interface 0.0"},
    {0x0006, sizeof(NPNetscapeFuncs), NPERR_NO_ERROR, "interface 0.6"},
    {0x00FF, sizeof(NPNetscapeFuncs), NPERR_NO_ERROR, "minor version is not looked at"},
    {0x0000, 0xFFFF, NPERR_NO_ERROR, "size taken as unsigned"},
    {0x0100, sizeof(NPNetscapeFuncs), NPERR_INCOMPATIBLE_VERSION_ERROR, "major 1"},
    {0x8000, sizeof(NPNetscapeFuncs), NPERR_INCOMPATIBLE_VERSION_ERROR, "major 0x80, taken as unsigned"},
    {0x0100, sizeof(NPNetscapeFuncs) - 1, NPERR_INCOMPATIBLE_VERSION_ERROR, "version before size"},
    {0x0100, 0, NPERR_INCOMPATIBLE_VERSION_ERROR, "version before size, empty table"},
    {0x0000, sizeof(NPNetscapeFuncs) - 1, NPERR_INVALID_FUNCTABLE_ERROR, "one byte short"},
    {0x00FF, 0, NPERR_INVALID_FUNCTABLE_ERROR, "empty table"},
};

TEST_F(HostFuncsTest, InitializeChecksVersionThenSizeAndKeepsTheTable)
{
    for (const InitializeCase& c : InitializeCases) {
        NPNetscapeFuncs host{};
        host.version = c.version;
        host.size = c.size;
        const NPNetscapeFuncs before = host;
        EXPECT_EQ(NP_Initialize(&host), c.result) << c.what;
        EXPECT_EQ(hostFuncs, &host) << c.what;
        EXPECT_EQ(std::memcmp(&host, &before, sizeof host), 0) << c.what << ": host table written";
        NP_Shutdown();
    }
}

TEST_F(HostFuncsTest, InitializeWithNullKeepsThePreviousTable)
{
    EXPECT_EQ(NP_Initialize(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
    EXPECT_EQ(hostFuncs, nullptr);

    NPNetscapeFuncs first{}, second{};
    first.size = second.size = sizeof(NPNetscapeFuncs);
    ASSERT_EQ(NP_Initialize(&first), NPERR_NO_ERROR);
    EXPECT_EQ(NP_Initialize(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
    EXPECT_EQ(hostFuncs, &first);
    ASSERT_EQ(NP_Initialize(&second), NPERR_NO_ERROR);
    EXPECT_EQ(hostFuncs, &second) << "a later table replaces the earlier one";
}

TEST_F(HostFuncsTest, ShutdownForgetsTheTable)
{
    NPNetscapeFuncs host{};
    host.size = sizeof host;
    ASSERT_EQ(NP_Initialize(&host), NPERR_NO_ERROR);
    EXPECT_EQ(NP_Shutdown(), NPERR_NO_ERROR);
    EXPECT_EQ(hostFuncs, nullptr);
    EXPECT_EQ(NP_Shutdown(), NPERR_NO_ERROR) << "a second shutdown is harmless";
    EXPECT_EQ(hostFuncs, nullptr);
}

// A browser allocator that records its calls.
struct RecordingAllocator {
    static inline int allocCalls = 0, freeCalls = 0;
    static inline uint32_t lastSize = 0;
    static inline void* lastFreed = nullptr;
    static inline char block[64];

    static void* alloc(uint32_t size)
    {
        ++allocCalls;
        lastSize = size;
        return size == 0 ? nullptr : block;
    }
    static void release(void* ptr)
    {
        ++freeCalls;
        lastFreed = ptr;
    }
    static void reset() { allocCalls = freeCalls = 0, lastSize = 0, lastFreed = nullptr; }
};

NPNetscapeFuncs recordingHost(uint16_t size = sizeof(NPNetscapeFuncs))
{
    RecordingAllocator::reset();
    NPNetscapeFuncs host{};
    host.size = size;
    host.memalloc = RecordingAllocator::alloc;
    host.memfree = RecordingAllocator::release;
    return host;
}

TEST_F(HostFuncsTest, MemoryServicesCallEntriesNineAndTenUnchanged)
{
    NPNetscapeFuncs host = recordingHost();
    ASSERT_EQ(NP_Initialize(&host), NPERR_NO_ERROR);

    EXPECT_EQ(NPN_MemAlloc(32000), RecordingAllocator::block);
    EXPECT_EQ(RecordingAllocator::lastSize, 32000u);
    EXPECT_EQ(NPN_MemAlloc(0), nullptr) << "the browser's null comes back as it is";
    EXPECT_EQ(RecordingAllocator::allocCalls, 2);

    NPN_MemFree(RecordingAllocator::block);
    EXPECT_EQ(RecordingAllocator::freeCalls, 1);
    EXPECT_EQ(RecordingAllocator::lastFreed, RecordingAllocator::block);
}

// Outside NP_Initialize..NP_Shutdown, or with a table that does not reach the
// entry, nothing is called: no memory, nothing freed.
TEST_F(HostFuncsTest, MemoryServicesNeverCallAnEntryTheTableLacks)
{
    NPNetscapeFuncs host = recordingHost();
    EXPECT_EQ(NPN_MemAlloc(16), nullptr) << "before NP_Initialize";
    NPN_MemFree(RecordingAllocator::block);
    ASSERT_EQ(NP_Initialize(&host), NPERR_NO_ERROR);
    NP_Shutdown();
    EXPECT_EQ(NPN_MemAlloc(16), nullptr) << "after NP_Shutdown";
    NPN_MemFree(RecordingAllocator::block);
    EXPECT_EQ(RecordingAllocator::allocCalls, 0);
    EXPECT_EQ(RecordingAllocator::freeCalls, 0);

    NPNetscapeFuncs shortTable = recordingHost(offsetof(NPNetscapeFuncs, memfree));
    EXPECT_EQ(NP_Initialize(&shortTable), NPERR_INVALID_FUNCTABLE_ERROR);
    EXPECT_EQ(NPN_MemAlloc(16), RecordingAllocator::block) << "entry 9 lies inside the declared size";
    NPN_MemFree(RecordingAllocator::block);
    EXPECT_EQ(RecordingAllocator::freeCalls, 0) << "entry 10 lies behind the declared size";

    NPNetscapeFuncs noServices = recordingHost();
    noServices.memalloc = nullptr;
    noServices.memfree = nullptr;
    ASSERT_EQ(NP_Initialize(&noServices), NPERR_NO_ERROR);
    EXPECT_EQ(NPN_MemAlloc(16), nullptr);
    NPN_MemFree(RecordingAllocator::block);
    EXPECT_EQ(RecordingAllocator::allocCalls, 0);
    EXPECT_EQ(RecordingAllocator::freeCalls, 0);
}

// A browser that shuts the module down with instances still alive (out of
// contract, or crashed halfway) may unload the library next: every window
// has its own procedure back at once, a shared one included, while nothing
// an NPP_Destroy may still be handed is released.
TEST_F(HostFuncsTest, ShutdownGivesEveryWindowBackAndKeepsTheInstances)
{
    fake::reset();
    standin::releaseAllBlocks();
    NPPluginFuncs plugin{};
    plugin.size = sizeof plugin;
    ASSERT_EQ(NP_GetEntryPoints(&plugin), NPERR_NO_ERROR);
    NPNetscapeFuncs host = standin::hostTable();
    ASSERT_EQ(NP_Initialize(&host), NPERR_NO_ERROR);

    const HWND own = fake::createWindow("own"), shared = fake::createWindow("shared");
    NPP_t instances[3] = {};
    NPWindow records[3] = {};
    const HWND windows[3] = {own, shared, shared};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(plugin.newp(nullptr, &instances[i], NP_EMBED, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
        records[i].window = windows[i];
        records[i].width = 400;
        records[i].height = 300;
        plugin.setwindow(&instances[i], &records[i]);
    }
    ASSERT_EQ(fake::window(own)->proc, prz::viewWindowProc);
    const int liveBefore = standin::allocatorCounts().live;

    EXPECT_EQ(NP_Shutdown(), NPERR_NO_ERROR);
    EXPECT_EQ(fake::window(own)->proc, fake::browserProc);
    EXPECT_EQ(fake::window(shared)->proc, fake::browserProc);
    EXPECT_EQ(standin::allocatorCounts().live, liveBefore) << "released what NPP_Destroy may still be handed";
    EXPECT_EQ(fake::liveObjects(), 6) << "the instances' fonts";

    // A browser that starts the module again and then destroys the
    // instances gets everything back, and no window is touched again.
    ASSERT_EQ(NP_Initialize(&host), NPERR_NO_ERROR);
    fake::clearCalls();
    for (NPP_t& instance : instances) EXPECT_EQ(plugin.destroy(&instance, nullptr), NPERR_NO_ERROR);
    EXPECT_TRUE(fake::calls({"SetWindowLongPtrA"}).empty());
    EXPECT_EQ(standin::allocatorCounts().live, 0);
    EXPECT_EQ(standin::allocatorCounts().foreignFrees, 0);
    EXPECT_EQ(fake::liveObjects(), 0);
    EXPECT_TRUE(fake::faults().empty());
}

}  // namespace
