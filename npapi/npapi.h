// Our declarations of the Netscape Plug-in API records, codes and entry
// points, with the layouts that browsers on 32-bit and on 64-bit Windows use:
// every record in its natural layout, pointers 4 or 8 bytes. On 32-bit
// Windows the callbacks and the host services use the C calling convention
// and the three module exports the standard one (NP_EXPORT_CALL); x64 has
// one convention for all.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define NP_EXPORT_CALL __stdcall
#else
#define NP_EXPORT_CALL
#endif

typedef int16_t NPError;
typedef unsigned char NPBool;
typedef char* NPMIMEType;

constexpr NPError NPERR_NO_ERROR = 0;
constexpr NPError NPERR_GENERIC_ERROR = 1;
constexpr NPError NPERR_INVALID_INSTANCE_ERROR = 2;
constexpr NPError NPERR_INVALID_FUNCTABLE_ERROR = 3;
constexpr NPError NPERR_MODULE_LOAD_FAILED_ERROR = 4;
constexpr NPError NPERR_OUT_OF_MEMORY_ERROR = 5;
constexpr NPError NPERR_INVALID_PLUGIN_ERROR = 6;
constexpr NPError NPERR_INVALID_PLUGIN_DIR_ERROR = 7;
constexpr NPError NPERR_INCOMPATIBLE_VERSION_ERROR = 8;

constexpr uint16_t NP_EMBED = 1;  // embedded in a page
constexpr uint16_t NP_FULL = 2;   // in a window of its own

constexpr uint16_t NP_NORMAL = 1;  // stream types
constexpr uint16_t NP_SEEK = 2;
constexpr uint16_t NP_ASFILE = 3;
constexpr uint16_t NP_ASFILEONLY = 4;

constexpr int NP_VERSION_MAJOR = 0;
constexpr int NP_VERSION_MINOR = 6;

struct NPP_t {
    void* pdata;  // the plug-in's instance record
    void* ndata;  // the browser's
};
typedef NPP_t* NPP;

struct NPRect {
    uint16_t top, left, bottom, right;
};

struct NPWindow {
    void* window;  // HWND
    int32_t x, y;
    uint32_t width, height;
    NPRect clipRect;
    int32_t type;  // window or drawable; browsers since 4.x pass it
};

struct NPStream {
    void* pdata;
    void* ndata;
    const char* url;
    uint32_t end;
    uint32_t lastmodified;
    void* notifyData;
    const char* headers;
};

struct NPSavedData {
    int32_t len;
    void* buf;
};

struct NPFullPrint {
    NPBool pluginPrinted;  // false: the browser prints the page itself
    NPBool printOne;
    void* platformPrint;
};

struct NPEmbedPrint {
    NPWindow window;      // the instance's area on the printed page
    void* platformPrint;  // the printer's HDC
};

struct NPPrint {
    uint16_t mode;  // NP_FULL or NP_EMBED
    union {
        NPFullPrint fullPrint;
        NPEmbedPrint embedPrint;
    } print;
};

extern "C" {
typedef NPError (*NPP_NewProc)(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
                               NPSavedData* saved);
typedef NPError (*NPP_DestroyProc)(NPP instance, NPSavedData** save);
typedef NPError (*NPP_SetWindowProc)(NPP instance, NPWindow* window);
typedef NPError (*NPP_NewStreamProc)(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable, uint16_t* stype);
typedef NPError (*NPP_DestroyStreamProc)(NPP instance, NPStream* stream, NPError reason);
typedef void (*NPP_StreamAsFileProc)(NPP instance, NPStream* stream, const char* fname);
typedef int32_t (*NPP_WriteReadyProc)(NPP instance, NPStream* stream);
typedef int32_t (*NPP_WriteProc)(NPP instance, NPStream* stream, int32_t offset, int32_t len, void* buffer);
typedef void (*NPP_PrintProc)(NPP instance, NPPrint* platformPrint);
typedef int16_t (*NPP_HandleEventProc)(NPP instance, void* event);

typedef void* (*NPN_MemAllocProc)(uint32_t size);
typedef void (*NPN_MemFreeProc)(void* ptr);
}

// The plug-in's callback table, as far as interface 0.6 defines it. The
// browser owns it and sets `size`; a newer browser's table is longer, and
// nothing behind `event` is ours to write.
struct NPPluginFuncs {
    uint16_t size;
    uint16_t version;
    NPP_NewProc newp;
    NPP_DestroyProc destroy;
    NPP_SetWindowProc setwindow;
    NPP_NewStreamProc newstream;
    NPP_DestroyStreamProc destroystream;
    NPP_StreamAsFileProc asfile;
    NPP_WriteReadyProc writeready;
    NPP_WriteProc write;
    NPP_PrintProc print;
    NPP_HandleEventProc event;
};

// The browser's service table, its first twelve entries in published order.
struct NPNetscapeFuncs {
    uint16_t size;
    uint16_t version;
    void* geturl;
    void* posturl;
    void* requestread;
    void* newstream;
    void* write;
    void* destroystream;
    void* status;
    void* uagent;
    NPN_MemAllocProc memalloc;
    NPN_MemFreeProc memfree;
    void* memflush;
    void* reloadplugins;
};

#if UINTPTR_MAX == 0xFFFFFFFFu  // the layouts browsers on 32-bit Windows pass
static_assert(sizeof(NPP_t) == 8, "NPP");
static_assert(sizeof(NPWindow) == 32 && offsetof(NPWindow, x) == 4 && offsetof(NPWindow, width) == 12 &&
                  offsetof(NPWindow, clipRect) == 20 && offsetof(NPWindow, type) == 28,
              "NPWindow");
static_assert(sizeof(NPStream) == 28 && offsetof(NPStream, url) == 8 && offsetof(NPStream, end) == 12, "NPStream");
static_assert(sizeof(NPSavedData) == 8 && offsetof(NPSavedData, buf) == 4, "NPSavedData");
static_assert(sizeof(NPFullPrint) == 8 && offsetof(NPFullPrint, platformPrint) == 4, "NPFullPrint");
static_assert(sizeof(NPEmbedPrint) == 36 && offsetof(NPEmbedPrint, platformPrint) == 32, "NPEmbedPrint");
static_assert(sizeof(NPPrint) == 40 && offsetof(NPPrint, print) == 4, "NPPrint");
// The tables as browsers size them: 2 + 2 bytes, then 4 per entry.
static_assert(sizeof(NPPluginFuncs) == 44 && offsetof(NPPluginFuncs, newp) == 4 && offsetof(NPPluginFuncs, event) == 40,
              "NPPluginFuncs");
static_assert(sizeof(NPNetscapeFuncs) == 52 && offsetof(NPNetscapeFuncs, memalloc) == 36 &&
                  offsetof(NPNetscapeFuncs, memfree) == 40,
              "NPNetscapeFuncs");
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu  // 64-bit Windows (and the native build: the records hold no long)
static_assert(sizeof(NPP_t) == 16, "NPP");
// Four bytes of padding after `type` bring the record to a multiple of 8.
static_assert(sizeof(NPWindow) == 40 && offsetof(NPWindow, x) == 8 && offsetof(NPWindow, width) == 16 &&
                  offsetof(NPWindow, clipRect) == 24 && offsetof(NPWindow, type) == 32,
              "NPWindow");
static_assert(sizeof(NPStream) == 48 && offsetof(NPStream, url) == 16 && offsetof(NPStream, end) == 24 &&
                  offsetof(NPStream, notifyData) == 32 && offsetof(NPStream, headers) == 40,
              "NPStream");
static_assert(sizeof(NPSavedData) == 16 && offsetof(NPSavedData, buf) == 8, "NPSavedData");
static_assert(sizeof(NPFullPrint) == 16 && offsetof(NPFullPrint, platformPrint) == 8, "NPFullPrint");
// The printer's device context after the whole 40-byte NPWindow.
static_assert(sizeof(NPEmbedPrint) == 48 && offsetof(NPEmbedPrint, platformPrint) == 40, "NPEmbedPrint");
static_assert(sizeof(NPPrint) == 56 && offsetof(NPPrint, print) == 8, "NPPrint");
// 2 + 2 bytes and 4 of padding, so that the entries, 8 bytes each, are aligned.
static_assert(sizeof(NPPluginFuncs) == 88 && offsetof(NPPluginFuncs, newp) == 8 && offsetof(NPPluginFuncs, event) == 80,
              "NPPluginFuncs");
static_assert(sizeof(NPNetscapeFuncs) == 104 && offsetof(NPNetscapeFuncs, memalloc) == 72 &&
                  offsetof(NPNetscapeFuncs, memfree) == 80,
              "NPNetscapeFuncs");
#endif

// The three module exports, by name and by ordinal 1, 2, 3 (host/npprz32.def,
// host/npprz64.def).
extern "C" {
NPError NP_EXPORT_CALL NP_GetEntryPoints(NPPluginFuncs* pluginFuncs);
NPError NP_EXPORT_CALL NP_Initialize(NPNetscapeFuncs* hostTable);
NPError NP_EXPORT_CALL NP_Shutdown();

typedef NPError(NP_EXPORT_CALL* NP_GetEntryPointsFunc)(NPPluginFuncs* pluginFuncs);
typedef NPError(NP_EXPORT_CALL* NP_InitializeFunc)(NPNetscapeFuncs* hostTable);
typedef NPError(NP_EXPORT_CALL* NP_ShutdownFunc)();
}
