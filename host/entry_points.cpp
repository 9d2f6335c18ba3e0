// The three module exports: hand the browser our callback table, keep its
// service table, forget it again.
#include "npapi/host_services.h"
#include "npapi/npapi.h"
#include "npapi/plugin_callbacks.h"
#include "view/window_attachment.h"

namespace {

// The part of each table that interface 0.6 defines: 44 and 52 bytes on
// 32-bit Windows, 88 and 104 on 64-bit. A browser's table may be longer,
// never shorter.
constexpr unsigned MinPluginFuncsSize = sizeof(NPPluginFuncs);
constexpr unsigned MinHostFuncsSize = sizeof(NPNetscapeFuncs);
constexpr uint16_t PluginVersion = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;

NPError NPP_Initialize()
{
    return NPERR_NO_ERROR;
}

// The library may be unloaded next: no window may keep a procedure of ours,
// also not the window of an instance the browser never destroyed. What such
// an instance owns stays, for an NPP_Destroy that may still come.
void NPP_Shutdown()
{
    prz::giveEveryWindowBack();
}

}  // namespace

// Writes version and entries 1 to 10 only: the size belongs to the browser,
// and whatever lies behind entry 10 is not ours.
extern "C" NPError NP_EXPORT_CALL NP_GetEntryPoints(NPPluginFuncs* pluginFuncs)
{
    if (!pluginFuncs || pluginFuncs->size < MinPluginFuncsSize) return NPERR_INVALID_FUNCTABLE_ERROR;
    pluginFuncs->version = PluginVersion;
    pluginFuncs->newp = NPP_New;
    pluginFuncs->destroy = NPP_Destroy;
    pluginFuncs->setwindow = NPP_SetWindow;
    pluginFuncs->newstream = NPP_NewStream;
    pluginFuncs->destroystream = NPP_DestroyStream;
    pluginFuncs->asfile = NPP_StreamAsFile;
    pluginFuncs->writeready = NPP_WriteReady;
    pluginFuncs->write = NPP_Write;
    pluginFuncs->print = NPP_Print;
    pluginFuncs->event = nullptr;  // we take no events through the table
    return NPERR_NO_ERROR;
}

// The table is kept before it is checked, and stays kept when a check fails;
// the version check comes first.
extern "C" NPError NP_EXPORT_CALL NP_Initialize(NPNetscapeFuncs* hostTable)
{
    if (!hostTable) return NPERR_INVALID_FUNCTABLE_ERROR;
    hostFuncs = hostTable;
    if ((hostTable->version >> 8) > NP_VERSION_MAJOR) return NPERR_INCOMPATIBLE_VERSION_ERROR;
    if (hostTable->size < MinHostFuncsSize) return NPERR_INVALID_FUNCTABLE_ERROR;
    return NPP_Initialize();
}

extern "C" NPError NP_EXPORT_CALL NP_Shutdown()
{
    NPP_Shutdown();
    hostFuncs = nullptr;
    return NPERR_NO_ERROR;
}
