// The scroll codes' arithmetic: 64 bits for the steps, double precision,
// truncated toward zero, for the percentages.
#include "view/scroll_steps.h"

#include "engine/frame.h"

namespace prz {
namespace {

// The new offset for a scroll code, before clamping.
int64_t scrolledOffset(int64_t offset, int64_t step, int64_t limit, int code, int thumb)
{
    switch (code) {
    case SB_LINEUP: return offset - step;
    case SB_LINEDOWN: return offset + step;
    case SB_PAGEUP: return offset - PageLines * step;
    case SB_PAGEDOWN: return offset + PageLines * step;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return int64_t(thumb / double(ScrollRange) * double(limit));
    case SB_TOP: return 0;
    case SB_BOTTOM: return limit;
    default: return offset;
    }
}

}  // namespace

ScrollPlace scrollPlace(int32_t offset, int32_t lineStep, int32_t limit, int code, int thumb)
{
    int64_t moved = scrolledOffset(offset, lineStep, limit, code, thumb);
    if (moved < 0) moved = 0;
    if (moved > limit) moved = limit;
    const int position = limit == 0 ? 0 : int(double(moved) * double(ScrollRange) / double(limit));
    return {int32_t(moved), position};
}

}  // namespace prz
