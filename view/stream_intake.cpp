// The five stream callbacks: every document arrives as a local file, which
// NPP_StreamAsFile reads into the instance's buffer; pushed data is dropped.
#include "npapi/plugin_callbacks.h"
#include "view/painter.h"
#include "view/view_instance.h"

using prz::ViewInstance;

namespace {

// As much as the browser likes to push at once; NPP_Write drops it all.
constexpr int32_t WriteReadyAmount = 0x0FFFFFFF;

// The local file, opened for reading if it is a file on disk. Anything else
// (a FIFO, a device, a folder) holds no document and counts as a file that
// cannot be opened: reading a FIFO without a writer would block the browser.
HANDLE openDocumentFile(const char* path)
{
    if (!path) return INVALID_HANDLE_VALUE;
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || GetFileType(file) == FILE_TYPE_DISK) return file;
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
}

// The file's first MaxDocumentBytes bytes, untranslated; a failed read ends
// the document where it failed.
int32_t readDocument(HANDLE file, unsigned char* text)
{
    int32_t stored = 0;
    DWORD got = 0;
    while (stored < prz::MaxDocumentBytes &&
           ReadFile(file, text + stored, DWORD(prz::MaxDocumentBytes - stored), &got, nullptr) && got > 0)
        stored += int32_t(got);
    return stored;
}

// A new document is shown from its top: the offset and the bar at 0, the bar
// redrawn at once (the window's repaint leaves its child controls alone).
void scrollToTop(ViewInstance* view)
{
    view->scrollOffset = 0;
    if (view->hwnd) SetScrollPos(view->scrollBar, SB_CTL, 0, TRUE);
}

}  // namespace

NPError NPP_NewStream(NPP instance, NPMIMEType, NPStream*, NPBool, uint16_t* stype)
{
    if (!instance || !instance->pdata) return NPERR_INVALID_INSTANCE_ERROR;
    if (stype) *stype = NP_ASFILE;
    return NPERR_NO_ERROR;
}

int32_t NPP_WriteReady(NPP, NPStream*)
{
    return WriteReadyAmount;
}

int32_t NPP_Write(NPP, NPStream*, int32_t, int32_t len, void*)
{
    return len;
}

NPError NPP_DestroyStream(NPP instance, NPStream*, NPError)
{
    if (!instance || !instance->pdata) return NPERR_INVALID_INSTANCE_ERROR;
    return NPERR_NO_ERROR;
}

// Replaces the document with the file's and repaints at once. A file that
// cannot be opened leaves an empty document and the old picture.
void NPP_StreamAsFile(NPP instance, NPStream*, const char* fname)
{
    if (!instance || !instance->pdata) return;
    ViewInstance* view = static_cast<ViewInstance*>(instance->pdata);
    const HANDLE file = openDocumentFile(fname);
    const bool opened = file != INVALID_HANDLE_VALUE;
    view->textLength = opened ? readDocument(file, view->text) : 0;
    view->text[view->textLength] = 0;
    if (opened) CloseHandle(file);
    prz::prepareLayout(view);
    scrollToTop(view);
    if (opened && view->hwnd) {
        InvalidateRect(view->hwnd, nullptr, TRUE);
        UpdateWindow(view->hwnd);
    }
}
