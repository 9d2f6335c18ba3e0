// NPP_New and NPP_Destroy: the instance record, its document buffer, the
// display parameters "pcfont" and "pcsize", the two fonts, saved data.
#include "engine/engine.h"
#include "engine/identity.h"
#include "npapi/host_services.h"
#include "npapi/plugin_callbacks.h"
#include "view/painter.h"
#include "view/view_instance.h"
#include "view/window_attachment.h"

#include <cstdlib>
#include <cstring>

namespace prz {
namespace {

// Handed back to the browser by an instance that was created without saved data.
constexpr char SavedBlock[] = "aSavedInstanceDataBlock";
static_assert(sizeof SavedBlock == 24, "23 characters and the NUL");

// Reads a decimal number as "%d" would (blanks, a sign, digits), but with a
// defined result for any length: past 64 bits it is held at the limit. A
// value that holds no number leaves `field` as it was; a number keeps its
// low 16 bits.
void readNumber(const char* value, int16_t& field)
{
    char* end = nullptr;
    const long long number = std::strtoll(value, &end, 10);
    if (end != value) field = int16_t(uint16_t(static_cast<unsigned long long>(number) & 0xFFFF));
}

// The embed tag's attributes in the browser's order; a name that begins with
// "pcfont" or "pcsize" (case-sensitive) counts, a later one wins.
void readParameters(ViewInstance* instance, int16_t argc, char* argn[], char* argv[])
{
    if (!argn || !argv) return;
    for (int i = 0; i < argc; ++i) {
        if (!argn[i] || !argv[i]) continue;
        if (std::strncmp(argn[i], "pcfont", 6) == 0)
            readNumber(argv[i], instance->fontChoice);
        else if (std::strncmp(argn[i], "pcsize", 6) == 0)
            readNumber(argv[i], instance->fontSize);
    }
}

// The browser keeps what we hand back; without a block of its own it gets ours.
NPSavedData* newSavedData()
{
    NPSavedData* saved = static_cast<NPSavedData*>(NPN_MemAlloc(sizeof(NPSavedData)));
    if (!saved) return nullptr;
    saved->len = 0;
    saved->buf = nullptr;
    if (void* block = NPN_MemAlloc(sizeof SavedBlock)) {
        std::memcpy(block, SavedBlock, sizeof SavedBlock);
        saved->buf = block;
        saved->len = sizeof SavedBlock;
    }
    return saved;
}

}  // namespace
}  // namespace prz

using prz::ViewInstance;

NPError NPP_New(NPMIMEType, NPP instance, uint16_t, int16_t argc, char* argn[], char* argv[], NPSavedData* saved)
{
    if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
    ViewInstance* view = static_cast<ViewInstance*>(NPN_MemAlloc(sizeof(ViewInstance)));
    instance->pdata = view;
    if (!view) return NPERR_OUT_OF_MEMORY_ERROR;
    *view = ViewInstance{};
    view->savedData = saved;
    view->text = static_cast<unsigned char*>(NPN_MemAlloc(prz::TextBufferSize));
    if (!view->text) {  // no instance without its buffer
        NPN_MemFree(view);
        instance->pdata = nullptr;
        return NPERR_OUT_OF_MEMORY_ERROR;
    }
    view->text[0] = 0;
    view->fontChoice = prz::DefaultFontChoice;
    view->fontSize = prz::DefaultFontSize;
    prz::readParameters(view, argc, argn, argv);
    view->persianFont = prz::createPageFont(-view->fontSize, prz::persianFaceName(view->fontChoice));
    view->latinFont = prz::createPageFont(prz::LatinSizeLess - view->fontSize, PRZ_LATIN_FACE);
    return NPERR_NO_ERROR;
}

NPError NPP_Destroy(NPP instance, NPSavedData** save)
{
    if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
    ViewInstance* view = static_cast<ViewInstance*>(instance->pdata);
    if (!view) return NPERR_NO_ERROR;
    prz::giveWindowBack(view);
    prz::unlinkInstance(view);
    // No paint is running here, so neither font is selected into a device context.
    DeleteObject(view->persianFont);
    DeleteObject(view->latinFont);
    NPSavedData* saved = view->savedData;
    prz::releaseLayout(view);
    NPN_MemFree(view->text);
    NPN_MemFree(view);
    instance->pdata = nullptr;
    if (!save) {  // a browser that keeps nothing gets nothing back: its block is released
        if (saved) {
            if (saved->buf) NPN_MemFree(saved->buf);
            NPN_MemFree(saved);
        }
        return NPERR_NO_ERROR;
    }
    *save = saved ? saved : prz::newSavedData();
    return NPERR_NO_ERROR;
}
