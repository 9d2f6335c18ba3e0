// The browser's allocator as the tests and the stand-in browser give it to
// the plug-in: every block it hands out is known until it comes back, chosen
// allocations are refused, and a free of a block it never handed out is
// counted, not done.
#pragma once

#include "npapi/npapi.h"

#include <cstdint>

namespace standin {

struct AllocatorCounts {
    int allocations;   // blocks handed out
    int refusals;      // allocations answered with null
    int frees;         // calls of the free service, foreign ones included
    int live;          // blocks handed out and not yet back
    int foreignFrees;  // frees of blocks it never handed out (or handed out and freed already)
};

void* countingAlloc(uint32_t size);
void countingFree(void* block);

// The allocations to refuse from the next one on: bit 0 the next, bit 1 the
// one after, and so on; 0 refuses none.
void refuseAllocations(uint64_t mask);
// Refuses the Nth allocation from now (1 for the next); 0 refuses none.
void refuseAllocation(int nth);

AllocatorCounts allocatorCounts();
// Forgets the counts; live blocks stay allocated and counted as live.
void resetAllocatorCounts();
bool isLive(const void* block);
// Frees every live block and forgets the counts and refusals.
void releaseAllBlocks();

// The host table of a 0.6 browser: 52 bytes, version 0.6, entries 9 and 10
// this allocator, every other service null.
NPNetscapeFuncs hostTable();

// Releases what a browser keeps after NPP_Destroy: the saved data and its block.
void releaseSaved(NPSavedData* saved);

}  // namespace standin
