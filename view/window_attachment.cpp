// NPP_SetWindow: takes the browser's window over (subclassing), lists the
// instance for the window procedure, creates the three buttons and the
// scroll bar, keeps the window where the browser puts it and paints it.
#include "view/window_attachment.h"
#include "engine/frame.h"
#include "npapi/plugin_callbacks.h"
#include "view/commands.h"
#include "view/view_window_proc.h"

namespace prz {

ViewInstance* instanceList = nullptr;

namespace {

struct Control {
    const char* className;
    const char* caption;
    int id;
    int x, y, width, height;
    DWORD style;
};

// Along the top edge the buttons, down the left edge the scroll bar
// (created empty, then sized to the window's height).
constexpr DWORD ButtonStyle = WS_CHILD | WS_VISIBLE;
constexpr DWORD ScrollBarStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT;
#define PRZ_BUTTON_CONTROL(name, caption, x, width)                                                                    \
    {"button", caption, name##ButtonId, x, 0, width, ButtonRowHeight, ButtonStyle},
constexpr Control Controls[] = {
    PRZ_BUTTONS(PRZ_BUTTON_CONTROL){"scrollbar", nullptr, ScrollBarId, 0, 0, 0, 0, ScrollBarStyle},
};
#undef PRZ_BUTTON_CONTROL

void createControls(HWND window, ViewInstance* instance)
{
    // Buttons are told apart by control id, so only the scroll bar's
    // handle, from the table's last row, is kept (null if it failed).
    HWND created = nullptr;
    for (const Control& c : Controls)
        created = CreateWindowExA(0, c.className, c.caption, c.style, c.x, c.y, c.width, c.height, window,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), nullptr, nullptr);
    instance->scrollBar = created;
    SetScrollRange(instance->scrollBar, SB_CTL, 0, ScrollRange, FALSE);
    SetScrollPos(instance->scrollBar, SB_CTL, 50, FALSE);
}

// Puts `proc` in as the window's procedure; the one it replaced. The only
// place that sets a window procedure, with the pointer-sized call.
WNDPROC replaceWindowProc(HWND window, WNDPROC proc)
{
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

}  // namespace

void attachInstanceWindow(HWND window, ViewInstance* instance)
{
    instance->hwnd = window;
    ViewInstance** link = &instanceList;
    while (*link && *link != instance) link = &(*link)->next;
    if (!*link) *link = instance;
}

ViewInstance* findInstanceByWindow(HWND window)
{
    for (ViewInstance* listed = instanceList; listed; listed = listed->next)
        if (listed->hwnd == window) return listed;
    return nullptr;
}

void subclassWindow(HWND window, ViewInstance* instance)
{
    const ViewInstance* holder = findInstanceByWindow(window);
    instance->defaultWindowProc = holder ? holder->defaultWindowProc : replaceWindowProc(window, &viewWindowProc);
    attachInstanceWindow(window, instance);
}

void giveWindowBack(ViewInstance* instance)
{
    const HWND window = instance->hwnd;
    if (!window) return;
    instance->hwnd = nullptr;
    if (!findInstanceByWindow(window)) replaceWindowProc(window, instance->defaultWindowProc);
}

void giveEveryWindowBack()
{
    for (ViewInstance* listed = instanceList; listed; listed = listed->next) giveWindowBack(listed);
}

void unlinkInstance(ViewInstance* instance)
{
    for (ViewInstance** link = &instanceList; *link; link = &(*link)->next)
        if (*link == instance) {
            *link = instance->next;
            return;
        }
}

}  // namespace prz

using prz::ViewInstance;

// A null NPWindow pointer counts as the window taken away. The record
// pointer is refreshed on every call that names a window, so we never keep
// one the browser has replaced.
NPError NPP_SetWindow(NPP instance, NPWindow* record)
{
    if (!instance || !instance->pdata) return NPERR_INVALID_INSTANCE_ERROR;
    ViewInstance* view = static_cast<ViewInstance*>(instance->pdata);
    HWND window = record ? static_cast<HWND>(record->window) : nullptr;

    if (window != view->hwnd) {
        prz::giveWindowBack(view);  // replaced or taken away
        view->window = record;
        if (window) {
            prz::subclassWindow(window, view);
            prz::createControls(window, view);
        }
    } else if (window) {
        view->window = record;
    }
    if (!view->hwnd) return NPERR_NO_ERROR;

    const NPWindow& area = *view->window;
    MoveWindow(view->scrollBar, 0, 0, prz::ScrollStripWidth, int(area.height), TRUE);
    SetWindowPos(view->hwnd, nullptr, area.x, area.y, int(area.width), int(area.height), SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(view->hwnd, nullptr, TRUE);
    UpdateWindow(view->hwnd);
    return NPERR_NO_ERROR;
}
