// The browser's service table and the two services the plug-in uses.
#pragma once

#include "npapi/npapi.h"

// The browser's table as NP_Initialize last received it; null from load until
// then and again after NP_Shutdown. The browser owns it: we neither copy nor
// change it.
extern NPNetscapeFuncs* hostFuncs;

// Entries 9 and 10 of the table, results passed back unchanged. Without a
// table that holds the entry, NPN_MemAlloc yields null and NPN_MemFree does
// nothing.
void* NPN_MemAlloc(uint32_t size);
void NPN_MemFree(void* ptr);
