// The scrolling keys as a table of scroll codes.
#include "reader/scroll_keys.h"

namespace reader {
namespace {

struct KeyStep {
    UINT key;
    int code;
    int shiftedCode;
};
// A key's two codes differ in the VK_SPACE row alone, so Shift changes nothing for the others.
constexpr KeyStep KeySteps[] = {
    {VK_UP, SB_LINEUP, SB_LINEUP},       {VK_DOWN, SB_LINEDOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP, SB_PAGEUP},
    {VK_NEXT, SB_PAGEDOWN, SB_PAGEDOWN}, {VK_SPACE, SB_PAGEDOWN, SB_PAGEUP},  {VK_HOME, SB_TOP, SB_TOP},
    {VK_END, SB_BOTTOM, SB_BOTTOM},
};

}  // namespace

int scrollCodeOfKey(UINT key, bool shift)
{
    for (const KeyStep& step : KeySteps)
        if (step.key == key) return shift ? step.shiftedCode : step.code;
    // Zero could not mean "no such key", because SB_LINEUP is itself 0.
    return -1;
}

int wheelNotchLines()
{
    // This is the answer when the system call fails and stores nothing.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    return lines == WHEEL_PAGESCROLL ? 0 : int(lines);
}

}  // namespace reader
