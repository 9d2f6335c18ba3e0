// NPP_Print: a full-page instance leaves the page to the browser; an
// embedded one draws a thin grey frame around its area on the printed page.
#include "npapi/plugin_callbacks.h"
#include "platform/win32.h"

#include <cstddef>
#include <cstring>

namespace {

// The embedded print record of interface-0.6-era browsers: their NPWindow
// ends after clipRect, so the printer's device context stands where later
// browsers put the window `type`.
struct NPWindow06 {
    void* window;
    int32_t x, y;
    uint32_t width, height;
    NPRect clipRect;
};
struct NPEmbedPrint06 {
    NPWindow06 window;
    void* platformPrint;
};
static_assert(offsetof(NPEmbedPrint06, platformPrint) == offsetof(NPWindow, type), "the DC in type's place");
static_assert(offsetof(NPWindow06, height) == offsetof(NPWindow, height), "the area where it always was");

// `type` is 1 (window) or 2 (drawable) in the later record, and 0 where a
// browser leaves it unset; no device context has such a value. Anything else
// there is the older record's device context. On x64 that context covers
// `type` and the padding after it, so `type` holds its low 32 bits, where a
// handle's value lies: the same test holds on both widths.
HDC printerDC(const NPEmbedPrint& embed)
{
    const int32_t type = embed.window.type;
    if (type >= 0 && type <= 2) return static_cast<HDC>(embed.platformPrint);
    void* dc;
    std::memcpy(&dc, reinterpret_cast<const char*>(&embed) + offsetof(NPEmbedPrint06, platformPrint), sizeof dc);
    return static_cast<HDC>(dc);
}

}  // namespace

void NPP_Print(NPP instance, NPPrint* platformPrint)
{
    if (!platformPrint || !instance) return;
    if (platformPrint->mode == NP_FULL) {
        platformPrint->print.fullPrint.pluginPrinted = false;
        return;
    }
    const NPEmbedPrint& embed = platformPrint->print.embedPrint;
    const HDC dc = printerDC(embed);
    const NPWindow& area = embed.window;
    const LOGBRUSH grey = {BS_SOLID, RGB(128, 128, 128), 0};
    const HPEN pen = ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &grey, 0, nullptr);
    const HGDIOBJ previous = SelectObject(dc, pen);
    // Sums wrap rather than overflow, whatever the browser's numbers.
    Rectangle(dc, area.x, area.y, int(uint32_t(area.x) + area.width), int(uint32_t(area.y) + area.height));
    SelectObject(dc, previous);
    DeleteObject(pen);
}
