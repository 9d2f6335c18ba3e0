// viewWindowProc: paints, scrolls, hands the focus to the scroll bar, runs
// the buttons' commands and passes every other message on to the procedure
// that subclassing replaced.
#include "view/view_window_proc.h"

#include "view/commands.h"
#include "view/painter.h"
#include "view/window_attachment.h"

namespace prz {
namespace {

// The new offset for a scroll code, before clamping; codes 8 and up
// (SB_ENDSCROLL among them) leave it as it is.
int64_t scrolledOffset(const ViewInstance* instance, int code, int thumb)
{
    const int64_t offset = instance->scrollOffset, step = instance->lineStep, height = instance->documentHeight;
    switch (code) {
    case SB_LINEUP: return offset - step;
    case SB_LINEDOWN: return offset + step;
    case SB_PAGEUP: return offset - PageLines * step;
    case SB_PAGEDOWN: return offset + PageLines * step;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return int64_t(thumb / double(ScrollRange) * double(height));
    case SB_TOP: return 0;
    case SB_BOTTOM: return height;
    default: return offset;
    }
}

// Moves scrollOffset and the bar (a whole percentage of documentHeight) and
// has the text area, right of the bar and below the buttons, repainted.
void scroll(ViewInstance* instance, HWND window, int code, int thumb)
{
    const RECT textArea = {ScrollStripWidth, ButtonRowHeight, LONG(instance->window->width),
                           LONG(instance->window->height)};
    int64_t offset = scrolledOffset(instance, code, thumb);
    if (offset < 0) offset = 0;
    if (offset > instance->documentHeight) offset = instance->documentHeight;
    instance->scrollOffset = int32_t(offset);
    const int position = instance->documentHeight == 0
                             ? 0
                             : int(double(offset) * double(ScrollRange) / double(instance->documentHeight));
    SetScrollPos(instance->scrollBar, SB_CTL, position, TRUE);
    InvalidateRect(window, &textArea, TRUE);
}

}  // namespace

LRESULT CALLBACK viewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ViewInstance* instance = findInstanceByWindow(window);
    if (!instance) return DefWindowProcA(window, message, wParam, lParam);
    // Taken now: a message box's modal loop may see the instance destroyed.
    // Every instance on a window the browser shared holds the browser's own
    // procedure here, so whichever answers, a message reaches it once.
    const WNDPROC passOn = instance->defaultWindowProc;

    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        paintPage(instance, dc);
        if (!instance->scrollRangeSet) {  // the first paint sets the bar up: 0 to ScrollRange, at 0
            SetScrollRange(instance->scrollBar, SB_CTL, 0, ScrollRange, TRUE);
            SetScrollPos(instance->scrollBar, SB_CTL, 0, TRUE);
        }
        instance->scrollRangeSet = 1;
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETFOCUS: SetFocus(instance->scrollBar); return 0;
    case WM_PALETTECHANGED: return 0;
    case WM_VSCROLL: scroll(instance, window, LOWORD(wParam), HIWORD(wParam)); break;
    case WM_COMMAND: runCommand(instance, LOWORD(wParam)); break;
    }
    return CallWindowProcA(passOn, window, message, wParam, lParam);
}

}  // namespace prz
