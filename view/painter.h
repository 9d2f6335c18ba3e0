// paintPage: measures the instance's two fonts on the device, has the page
// laid out (or reuses the layout kept from an earlier paint with the same
// text and measures) and draws the words whose line lies in the visible band.
#pragma once

#include "platform/win32.h"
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
