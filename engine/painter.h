// paintPage: lays out the whole document right to left with word wrap and
// draws the words whose line lies in the visible band. Calls GDI through the
// platform seam, so it lives apart from the platform-free engine.
#pragma once

#include "platform/win32.h"
#include "view/view_instance.h"

namespace prz {

// Reads text, window, fonts, scrollOffset; writes lineStep, documentHeight,
// scrollRangeSet (and sets the scroll bar up on the first paint). Leaves the
// device context with the font it had.
void paintPage(ViewInstance* instance, HDC dc);

}  // namespace prz
