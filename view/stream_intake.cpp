// The five stream callbacks: every document arrives as a local file, which
// NPP_StreamAsFile reads into the instance's buffer; pushed data is dropped.
#include "host/plugin_callbacks.h"
#include "view/painter.h"
#include "view/view_instance.h"

#include <cstdio>

using prz::ViewInstance;

namespace {

// As much as the browser likes to push at once; NPP_Write drops it all.
constexpr int32_t WriteReadyAmount = 0x0FFFFFFF;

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

// Replaces the document with the file's first MaxDocumentBytes bytes, read
// untranslated, and repaints at once. A file that cannot be opened leaves an
// empty document and the old picture.
void NPP_StreamAsFile(NPP instance, NPStream*, const char* fname)
{
    if (!instance || !instance->pdata) return;
    ViewInstance* view = static_cast<ViewInstance*>(instance->pdata);
    std::FILE* file = fname ? std::fopen(fname, "rb") : nullptr;
    if (!file) {
        view->text[0] = 0;
        view->textLength = 0;
        prz::prepareLayout(view);
        return;
    }
    const size_t stored = std::fread(view->text, 1, prz::MaxDocumentBytes, file);
    view->text[stored] = 0;
    view->textLength = int32_t(stored);
    std::fclose(file);
    prz::prepareLayout(view);
    if (view->hwnd) {
        InvalidateRect(view->hwnd, nullptr, TRUE);
        UpdateWindow(view->hwnd);
    }
}
