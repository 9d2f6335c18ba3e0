// paintPage: the instance's page through the GDI painter (view/page_painter.h):
// its text, window, fonts and scroll offset, and the layout it keeps between
// paints in the host's memory.
#pragma once

#include "platform/win32.h"
#include "view/page_painter.h"
#include "view/view_instance.h"

namespace prz {

// Reads text, window, fonts, scrollOffset and the kept layout; writes
// lineStep and documentHeight, and the kept layout when it lays out anew.
// Leaves the device context with the font it had.
void paintPage(ViewInstance* instance, HDC dc);

// Room for the instance's layout, from the host's allocator: enough lines
// for its present text, the block kept when it is big enough. Marks the kept
// layout stale; without room (the allocation failed) paints lay the page out
// whole each time. Called whenever the text changes, never during a paint.
void prepareLayout(ViewInstance* instance);
// Gives the layout's block back to the host.
void releaseLayout(ViewInstance* instance);

}  // namespace prz
