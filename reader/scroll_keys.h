// The keys and the wheel that scroll a page, as the scroll bar's codes:
// what PRZ Reader's page takes, and what the stand-in browser sends a
// plug-in, as a browser's page scrolls.
#pragma once

#include "platform/win32.h"

namespace reader {

// The scroll code (SB_LINEUP ... SB_BOTTOM) of a key, with Shift held or not;
// -1 for a key that does not scroll. Space pages down, and up with Shift.
int scrollCodeOfKey(UINT key, bool shift);

// The lines a notch of the wheel scrolls, as the system's setting says; 0
// when it scrolls a page.
int wheelNotchLines();

}  // namespace reader
