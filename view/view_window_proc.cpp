// viewWindowProc: paints, scrolls, hands the focus to the scroll bar, runs
// the buttons' commands and passes every other message on to the procedure
// that subclassing replaced.
#include "view/view_window_proc.h"

#include "view/commands.h"
#include "view/painter.h"
#include "view/scroll_steps.h"
#include "view/window_attachment.h"

namespace prz {
namespace {

// Moves scrollOffset and the bar (a whole percentage of documentHeight) and
// has the text area, right of the bar and below the buttons, repainted.
void scroll(ViewInstance* instance, HWND window, int code, int thumb)
{
    const RECT textArea = {ScrollStripWidth, ButtonRowHeight, LONG(instance->window->width),
                           LONG(instance->window->height)};
    const ScrollPlace place =
        scrollPlace(instance->scrollOffset, instance->lineStep, instance->documentHeight, code, thumb);
    instance->scrollOffset = place.offset;
    SetScrollPos(instance->scrollBar, SB_CTL, place.position, TRUE);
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
