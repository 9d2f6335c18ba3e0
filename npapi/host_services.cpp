// Thin wrappers around the browser's memory services.
#include "npapi/host_services.h"

NPNetscapeFuncs* hostFuncs = nullptr;

namespace {

// Browsers call instance callbacks only between a good NP_Initialize and
// NP_Shutdown, but the table stays stored when its checks fail and is gone
// after shutdown: never call through an entry the table does not hold.
bool tableHolds(size_t entryOffset)
{
    return hostFuncs && hostFuncs->size >= entryOffset + sizeof(void*);
}

}  // namespace

void* NPN_MemAlloc(uint32_t size)
{
    if (!tableHolds(offsetof(NPNetscapeFuncs, memalloc)) || !hostFuncs->memalloc) return nullptr;
    return hostFuncs->memalloc(size);
}

void NPN_MemFree(void* ptr)
{
    if (!tableHolds(offsetof(NPNetscapeFuncs, memfree)) || !hostFuncs->memfree) return;
    hostFuncs->memfree(ptr);
}
