#include "tests/view/test_host.h"

#include "host/host_services.h"
#include "host/plugin_callbacks.h"

#include <cstdlib>
#include <set>

namespace testhost {
namespace {

struct Allocator {
    int calls = 0;
    int failAt = 0;  // 1-based call number, 0 for none
    std::set<const void*> live;
} allocator;

void* memAlloc(uint32_t size)
{
    ++allocator.calls;
    if (allocator.calls == allocator.failAt) return nullptr;
    void* block = std::malloc(size ? size : 1);
    allocator.live.insert(block);
    return block;
}

void memFree(void* block)
{
    if (!block) return;
    allocator.live.erase(block);
    std::free(block);
}

NPNetscapeFuncs table;

}  // namespace

void install()
{
    table = NPNetscapeFuncs{};
    table.size = sizeof table;
    table.memalloc = memAlloc;
    table.memfree = memFree;
    hostFuncs = &table;
    for (const void* block : allocator.live) std::free(const_cast<void*>(block));
    allocator = Allocator{};
}

void failAllocation(int nth) { allocator.failAt = nth ? allocator.calls + nth : 0; }
int allocationCalls() { return allocator.calls; }
std::size_t liveBlocks() { return allocator.live.size(); }
bool isLive(const void* block) { return allocator.live.count(block) != 0; }

void releaseSaved(NPSavedData* saved)
{
    if (!saved) return;
    memFree(saved->buf);
    memFree(saved);
}

NPError create(NPP_t& instance, const Params& params, NPSavedData* saved)
{
    std::vector<char*> names, values;
    for (const auto& [name, value] : params) {
        names.push_back(const_cast<char*>(name.c_str()));
        values.push_back(const_cast<char*>(value.c_str()));
    }
    static char mimeType[] = "plugin/prz";
    return NPP_New(mimeType, &instance, NP_EMBED, int16_t(params.size()), names.data(), values.data(), saved);
}

}  // namespace testhost
