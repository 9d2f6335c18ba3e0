// The layout's bounds and look-ups; the placement itself is inline in
// page_layout.h, so that each surface's visitor is compiled into its loop.
#include "engine/page_layout.h"

#include <cstring>

namespace prz {

void completeWidths(int32_t (&widths)[256])
{
    for (int c = 0; c < ' '; ++c) widths[c] = widths[' '];
}

int32_t boundLineStep(int64_t height)
{
    return height < 0 ? 0 : height > MaxLineStep ? MaxLineStep : int32_t(height);
}

int32_t boundWindowWidth(uint64_t width)
{
    return width > uint64_t(MaxWindowWidth) ? MaxWindowWidth : int32_t(width);
}

int32_t latinDrop(bool known, int64_t persianAscent, int64_t latinAscent)
{
    if (!known) return 0;
    const int64_t drop = persianAscent - latinAscent;
    return drop < -MaxLineStep ? -MaxLineStep : drop > MaxLineStep ? MaxLineStep : int32_t(drop);
}

bool sameMeasures(const PageMeasures& a, const PageMeasures& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

const PageLine* firstLineFrom(const PageLayout& page, int64_t y)
{
    const PageLine* first = page.lines;
    int32_t count = page.lineCount;
    while (count > 0) {  // lower bound by halves
        const int32_t half = count / 2;
        if (first[half].y < y) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

}  // namespace prz
