/*
 * Serves as a host's memory allocator on top of malloc while keeping a set of the blocks still
 * out. Allocating and freeing share that set, the counters and a mask of refusals, all of it
 * file-wide state without a lock.
 */
#include "standin/counting_allocator.h"

#include <cstdlib>
#include <set>

namespace standin {
namespace {

std::set<const void*> liveBlocks;
AllocatorCounts counts{};
uint64_t refusing = 0;

}  // namespace

void* countingAlloc(uint32_t size)
{
    // Each call uses up one bit, refused or not: mask 5 (binary 101) refuses the first and third
    // calls.
    const bool refuse = refusing & 1;
    refusing >>= 1;
    // malloc(0) may return null, which would count as a refusal, so one byte is asked for.
    void* block = refuse ? nullptr : std::malloc(size ? size : 1);
    if (!block) {
        ++counts.refusals;
        return nullptr;
    }
    liveBlocks.insert(block);
    ++counts.allocations;
    return block;
}

void countingFree(void* block)
{
    ++counts.frees;
    if (liveBlocks.erase(block) == 0) {
        ++counts.foreignFrees;  // never ours, or ours twice: leave it alone
        return;
    }
    std::free(block);
}

void refuseAllocations(uint64_t mask)
{
    refusing = mask;
}

void refuseAllocation(int nth)
{
    // For nth 3 the mask is 1 << 2 = 4.
    refusing = nth > 0 && nth <= 64 ? uint64_t(1) << (nth - 1) : 0;
}

AllocatorCounts allocatorCounts()
{
    AllocatorCounts now = counts;
    // Taken from the set, so it stays right after resetAllocatorCounts.
    now.live = int(liveBlocks.size());
    return now;
}

void resetAllocatorCounts()
{
    counts = AllocatorCounts{};
}

bool isLive(const void* block)
{
    return liveBlocks.count(block) != 0;
}

void releaseAllBlocks()
{
    for (const void* block : liveBlocks) std::free(const_cast<void*>(block));
    liveBlocks.clear();
    counts = AllocatorCounts{};
    refusing = 0;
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

void releaseSaved(NPSavedData* saved)
{
    if (!saved) return;
    if (saved->buf) countingFree(saved->buf);
    countingFree(saved);
}

}  // namespace standin
