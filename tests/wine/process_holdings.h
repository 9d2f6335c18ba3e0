// What this process holds, kind by kind, to compare before and after a run:
// GDI objects by type (regions included) and the window DCs got and not yet
// released, USER objects (windows and message-only windows, each with its
// descendants; menus, cursors and icons, accelerator tables), kernel handles
// by the type of their object, and the heaps with the bytes and blocks in
// use on them (malloc's and new's among them). Under Wine, which answers
// GetGuiResources and GetProcessHandleCount with nothing, every count is
// our own; elsewhere GDI and USER objects are the system's two totals.
//
// A count is taken into fixed records: taking one allocates nothing that
// outlives it, so a count kept from before does not change the count after.
#pragma once

#include <windows.h>

#include <cstddef>

namespace holdings {

struct Kind {
    char name[64];
    long long count;
};

struct Holdings {
    Kind kinds[64];
    size_t size;  // kinds used
};

// Dispatches the messages still queued first: what they make is counted.
Holdings countHoldings();

// Adds `count` to the kind of that name, made if new: a count of the
// caller's own to compare with the rest.
void add(Holdings& h, const char* name, long long count);

// A window's child windows and theirs.
long long descendants(HWND window);

// Prints "  NAME: B before, A after" for every kind whose count differs (a
// kind missing on one side counts 0 there); true when none does.
bool sameHoldings(const Holdings& before, const Holdings& after);

}  // namespace holdings
