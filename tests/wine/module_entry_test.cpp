// The three exports called as a browser calls them, with the real table
// sizes of the program's width: what each accepts, what it writes, and on
// 32-bit Windows which calling convention each side uses.
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <cstring>
#include <initializer_list>

namespace {

// The tables' sizes as browsers compute them: 2 + 2 bytes, then one pointer
// per entry, the first aligned to a pointer's size.
#ifdef _WIN64
constexpr uint16_t PluginTableSize = 8 + 10 * 8, HostTableSize = 8 + 12 * 8;
#else
// The tables come to 44 and 52 bytes here, and to 88 and 104 on x64, where the first pointer must
// start at byte 8.
constexpr uint16_t PluginTableSize = 4 + 10 * 4, HostTableSize = 4 + 12 * 4;
#endif

#ifndef _WIN64  // x64 has one calling convention

struct ProbedCall {
    // NPError has only 16 bits, so callers narrow this to int16_t before comparing; the upper half
    // of EAX says nothing about the result.
    uint32_t result;  // EAX
    int removed;      // argument bytes the callee took off the stack
};

// Calls `function` with 32-bit arguments and measures the stack around the
// call: a __stdcall function removes its arguments, a __cdecl one leaves
// them. The stack pointer is put back either way.
ProbedCall probeCall(const void* function, std::initializer_list<uint32_t> args)
{
    uint32_t result;
    int32_t moved;
    // Needs to be a variable because the assembly counts it down to zero in ECX, a register the
    // callee may overwrite as well.
    uint32_t count = uint32_t(args.size());
    const uint32_t* first = args.begin();
    // ESI keeps the stack pointer from before the pushes. The loop pushes the last argument first,
    // so with two arguments it reads args[1], then args[0], and leaves args[0] on top as both
    // conventions expect. ESI, EBX and EDI survive the call because a callee must preserve them;
    // EAX, ECX and EDX need not survive and are therefore outputs. EDX receives the stack pointer
    // after the call minus the one before the pushes.
    asm volatile("movl %%esp, %%esi\n\t"
                 "1:\n\t"
                 "testl %%ecx, %%ecx\n\t"
                 "jz 2f\n\t"
                 "pushl -4(%%edi,%%ecx,4)\n\t"
                 "decl %%ecx\n\t"
                 "jmp 1b\n\t"
                 "2:\n\t"
                 "call *%%ebx\n\t"
                 "movl %%esp, %%edx\n\t"
                 "subl %%esi, %%edx\n\t"
                 "movl %%esi, %%esp\n\t"
                 : "=a"(result), "=d"(moved), "+c"(count)
                 : "b"(function), "D"(first)
                 : "esi", "memory", "cc");
    // With one argument, a __stdcall callee leaves moved at 0, giving 0 + 4 = 4 bytes removed;
    // with two, a __cdecl callee leaves it at -8, giving -8 + 8 = 0.
    return {result, moved + int(4 * args.size())};
}

// Pointers have 32 bits in this branch, so the cast loses nothing.
uint32_t word(const void* pointer)
{
    return uint32_t(reinterpret_cast<uintptr_t>(pointer));
}

void callingConventions()
{
    standin::Module module;
    if (!harness::loadModule(module)) return;
    NPPluginFuncs funcs{};
    // NP_GetEntryPoints refuses a table whose size field is too small, so this must be set before
    // the call.
    funcs.size = sizeof funcs;
    NPNetscapeFuncs host = standin::hostTable();

    ProbedCall call = probeCall(standin::address(module.getEntryPoints), {word(&funcs)});
    CHECK_EQ(NPERR_NO_ERROR, int16_t(call.result), "NP_GetEntryPoints");
    CHECK_EQ(4, call.removed, "NP_GetEntryPoints is __stdcall: removes its argument");
    call = probeCall(standin::address(module.initialize), {word(&host)});
    CHECK_EQ(NPERR_NO_ERROR, int16_t(call.result), "NP_Initialize");
    CHECK_EQ(4, call.removed, "NP_Initialize is __stdcall: removes its argument");

    // Callbacks are __cdecl; NPP_WriteReady takes any instance.
    if (CHECK(funcs.writeready != nullptr, "NPP_WriteReady in the table")) {
        // Two null arguments put 8 bytes on the stack; a __stdcall callback would show up as 8
        // removed instead of 0.
        call = probeCall(standin::address(funcs.writeready), {0, 0});
        CHECK_EQ(0, call.removed, "callbacks are __cdecl: the caller removes the arguments");
    }

    // With an empty list the push loop ends at once, so the list's pointer is not read. Zero bytes
    // removed is what either convention gives here.
    call = probeCall(standin::address(module.shutdown), {});
    CHECK_EQ(NPERR_NO_ERROR, int16_t(call.result), "NP_Shutdown");
    CHECK_EQ(0, call.removed, "NP_Shutdown takes nothing");
    standin::unloadModule(module);
}

#endif

// Nonzero, so that a null stored by the DLL can be told from a byte it left alone.
constexpr unsigned char Untouched = 0xA5;

// The table a 0.6 browser has, and room behind it.
struct GuardedPluginFuncs {
    NPPluginFuncs funcs;
    unsigned char tail[20];
};
static_assert(offsetof(GuardedPluginFuncs, tail) == PluginTableSize, "the table ends where browsers end it");

GuardedPluginFuncs guardedTable(uint16_t size)
{
    GuardedPluginFuncs table;
    std::memset(&table, Untouched, sizeof table);
    // Set after the fill, which would otherwise overwrite it.
    table.funcs.size = size;
    return table;
}

void getEntryPoints()
{
    standin::Module module;
    if (!harness::loadModule(module)) return;
    CHECK_EQ(NPERR_INVALID_FUNCTABLE_ERROR, module.getEntryPoints(nullptr), "null table");

    for (uint16_t size : {uint16_t(0), uint16_t(PluginTableSize - 1)}) {
        GuardedPluginFuncs table = guardedTable(size);
        // Taken after the size is set, so the comparison below covers the size field and the tail
        // too.
        const GuardedPluginFuncs before = table;
        CHECK_EQ(NPERR_INVALID_FUNCTABLE_ERROR, module.getEntryPoints(&table.funcs), "size " + std::to_string(size));
        CHECK(std::memcmp(&table, &before, sizeof table) == 0, "size " + std::to_string(size) + ": nothing written");
    }

    // A module handle is the address the image is loaded at, and SizeOfImage in its PE header
    // gives the length, so the DLL occupies begin up to but not including end.
    const uintptr_t begin = reinterpret_cast<uintptr_t>(module.handle);
    const uintptr_t end = begin + reinterpret_cast<const IMAGE_NT_HEADERS*>(
                                      reinterpret_cast<const BYTE*>(module.handle) +
                                      reinterpret_cast<const IMAGE_DOS_HEADER*>(module.handle)->e_lfanew)
                                      ->OptionalHeader.SizeOfImage;
    // Read as signed 16-bit numbers, 0x8000 and 0xFFFF would be -32768 and -1 and look too small.
    // The buffer stays the same length whatever size claims, so writing by the claimed size would
    // run into the tail.
    for (uint16_t size : {PluginTableSize, uint16_t(0x8000), uint16_t(0xFFFF)}) {
        const std::string what = "size " + std::to_string(size) + ": ";
        GuardedPluginFuncs table = guardedTable(size);
        CHECK_EQ(NPERR_NO_ERROR, module.getEntryPoints(&table.funcs), what + "result");
        const NPPluginFuncs& f = table.funcs;
        CHECK_EQ(size, f.size, what + "size field unchanged");
        CHECK_EQ(6, f.version, what + "version 0.6");
        const void* entries[] = {
            standin::address(f.newp),       standin::address(f.destroy),       standin::address(f.setwindow),
            standin::address(f.newstream),  standin::address(f.destroystream), standin::address(f.asfile),
            standin::address(f.writeready), standin::address(f.write),         standin::address(f.print)};
        for (size_t i = 0; i < std::size(entries); ++i) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(entries[i]);
            CHECK(at >= begin && at < end, what + "entry " + std::to_string(i + 1) + " lies in the DLL");
            // Compares each pair once, which catches one function stored in two slots.
            for (size_t j = 0; j < i; ++j)
                CHECK(entries[i] != entries[j],
                      what + "entries " + std::to_string(j + 1) + " and " + std::to_string(i + 1) + " differ");
        }
        CHECK_EQ(static_cast<const void*>(nullptr), standin::address(f.event),
                 what + "entry 10 nulled over the browser's value");
        bool tailUntouched = true;
        for (unsigned char byte : table.tail) tailUntouched = tailUntouched && byte == Untouched;
        CHECK(tailUntouched, what + "nothing written behind entry 10");
    }
    standin::unloadModule(module);
}

void initializeAndShutdown()
{
    standin::Module module;
    if (!harness::loadModule(module)) return;
    CHECK_EQ(NPERR_INVALID_FUNCTABLE_ERROR, module.initialize(nullptr), "null table");

    // The major version is the high byte: 0x00FF is major 0, minor 255, and is accepted, while
    // 0x0100 is major 1 and refused. The row that is wrong in both version and size shows by its
    // error which check comes first.
    const struct {
        uint16_t version, size;
        NPError result;
        const char* what;
    } cases[] = {
        {0x0006, HostTableSize, NPERR_NO_ERROR, "interface 0.6, the whole table"},
        {0x00FF, HostTableSize, NPERR_NO_ERROR, "minor version not looked at"},
        {0x0000, 0xFFFF, NPERR_NO_ERROR, "size taken as unsigned"},
        {0x0100, HostTableSize, NPERR_INCOMPATIBLE_VERSION_ERROR, "major 1"},
        {0x8000, HostTableSize, NPERR_INCOMPATIBLE_VERSION_ERROR, "major 0x80, taken as unsigned"},
        {0x0100, HostTableSize - 1, NPERR_INCOMPATIBLE_VERSION_ERROR, "version checked before size"},
        {0x0000, HostTableSize - 1, NPERR_INVALID_FUNCTABLE_ERROR, "one byte short"},
        {0x0006, 0, NPERR_INVALID_FUNCTABLE_ERROR, "empty table"},
    };
    for (const auto& c : cases) {
        NPNetscapeFuncs host = standin::hostTable();
        host.version = c.version;
        host.size = c.size;
        // Copied after the case's version and size are filled in, so only changes made by
        // NP_Initialize count.
        const NPNetscapeFuncs before = host;
        CHECK_EQ(c.result, module.initialize(&host), c.what);
        CHECK(std::memcmp(&host, &before, sizeof host) == 0, std::string(c.what) + ": host table unchanged");
        // Runs after refused initializations as well, so NP_Shutdown has to succeed even when
        // nothing was set up.
        CHECK_EQ(NPERR_NO_ERROR, module.shutdown(), std::string(c.what) + ": NP_Shutdown");
    }
    // No NP_Initialize lies between this call and the last one in the loop.
    CHECK_EQ(NPERR_NO_ERROR, module.shutdown(), "NP_Shutdown again");
    standin::unloadModule(module);
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv,
                         {
#ifndef _WIN64
                             {"calling conventions", callingConventions},
#endif
                             {"NP_GetEntryPoints", getEntryPoints},
                             {"NP_Initialize and NP_Shutdown", initializeAndShutdown},
                         });
}
