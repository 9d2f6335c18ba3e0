// The instance's page: its band painted through the GDI painter, and the
// layout kept in host memory.
#include "view/painter.h"

#include "npapi/host_services.h"

namespace prz {

void paintPage(ViewInstance* instance, HDC dc)
{
    const PaintMeasures measured =
        paintText(dc, {instance->text, instance->window->width, instance->window->height, instance->persianFont,
                       instance->latinFont, instance->scrollOffset, instance->layout});
    instance->lineStep = measured.lineStep;
    instance->documentHeight = measured.documentHeight;
}

void prepareLayout(ViewInstance* instance)
{
    // A document of n bytes has at most n lines: every word takes a byte.
    const int32_t capacity = instance->textLength > 0 ? instance->textLength : 1;
    PageLayout* kept = instance->layout;
    if (!kept || kept->capacity < capacity) {
        releaseLayout(instance);
        void* block = NPN_MemAlloc(uint32_t(sizeof(PageLayout) + size_t(capacity) * sizeof(PageLine)));
        if (!block) return;
        kept = static_cast<PageLayout*>(block);
        kept->capacity = capacity;
        kept->lines = reinterpret_cast<PageLine*>(kept + 1);
        instance->layout = kept;
    }
    kept->lineCount = -1;
}

void releaseLayout(ViewInstance* instance)
{
    if (instance->layout) NPN_MemFree(instance->layout);
    instance->layout = nullptr;
}

}  // namespace prz
