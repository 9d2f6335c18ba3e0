// The scroll bar's steps, as the plug-in's window takes them and PRZ Reader
// takes its keys and wheel: a line, a page of four lines, the thumb's
// percentage, the top and the bottom.
#pragma once

#include "platform/win32.h"

#include <cstdint>

namespace prz {

// Where a scroll leaves the page: the offset, and the bar's position for it.
struct ScrollPlace {
    int32_t offset;  // pixels scrolled down, 0 to the limit
    int position;    // a whole percentage (0 to ScrollRange) of the limit; 0 when the limit is 0
};

// The place a scroll code (SB_LINEUP ... SB_BOTTOM; codes 8 and up, among
// them SB_ENDSCROLL, move nothing) takes `offset` to, held between 0 and
// `limit`, the bottom. `thumb` is the bar's position for SB_THUMBPOSITION and
// SB_THUMBTRACK.
ScrollPlace scrollPlace(int32_t offset, int32_t lineStep, int32_t limit, int code, int thumb);

}  // namespace prz
