// USER: windows with procedures and child controls, scroll bars, painting
// that really dispatches WM_PAINT to the window's current procedure,
// focus and message boxes.
#include "tests/fake_win32/fake_state.h"

#include <string>

using namespace fake;
using std::to_string;

namespace fake {
namespace {

// Gives the window a device context straight away, under the window's own label, so drawing on it
// is recorded with the same name. The context lasts from one paint to the next, so a font left
// selected in it is still there at the next BeginPaint.
HWND addWindow(WindowInfo info)
{
    const uintptr_t handle = newHandle();
    state().windows[handle] = info;
    const uintptr_t dc = newHandle();
    state().dcs[dc] = {info.label, reinterpret_cast<HGDIOBJ>(state().stockFont),
                       reinterpret_cast<HGDIOBJ>(state().stockPen), MM_TEXT};
    state().windowDCs[handle] = dc;
    return reinterpret_cast<HWND>(handle);
}

// Keeps one bounding rectangle instead of an exact region: {0, 0, 10, 10} joined with {20, 5, 30,
// 8} becomes {0, 0, 30, 10}. With nothing pending the stored rectangle is left over from an
// earlier paint and must be replaced, not joined.
void invalidate(WindowInfo& w, const RECT& r, bool erase)
{
    if (!w.invalid) {
        w.invalidRect = r;
    } else {
        if (r.left < w.invalidRect.left) w.invalidRect.left = r.left;
        if (r.top < w.invalidRect.top) w.invalidRect.top = r.top;
        if (r.right > w.invalidRect.right) w.invalidRect.right = r.right;
        if (r.bottom > w.invalidRect.bottom) w.invalidRect.bottom = r.bottom;
    }
    w.invalid = true;
    // One request to erase is enough; a later invalidation without it does not cancel it.
    w.erase = w.erase || erase;
}

RECT clientRect(const WindowInfo& w)
{
    // Moves the origin to the window's own corner: {10, 20, 110, 70} in the parent gives {0, 0,
    // 100, 50}.
    return {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

// A message with its parameters; WM_ERASEBKGND carries a device context.
std::string messageArgs(UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::string w = message == WM_ERASEBKGND ? label(reinterpret_cast<HDC>(wParam)) : std::to_string(wParam);
    return join(messageName(message), w, std::to_string(lParam));
}

// What the system does for a window with a pending update region.
void paintIfInvalid(HWND window)
{
    const WindowInfo* w = findWindow(window);
    // The delivery itself leaves no entry in the record, only the calls the procedure makes. The
    // pending mark is cleared by BeginPaint, so a procedure that does not call it stays due for
    // painting.
    if (w && w->invalid) sendMessage(window, WM_PAINT);
}

}  // namespace

LRESULT CALLBACK browserProc(HWND, UINT, WPARAM, LPARAM)
{
    // Does not call BeginPaint, so a window left with this procedure keeps its update region
    // pending after WM_PAINT.
    return BrowserResult;
}

HWND createWindow(const std::string& label, RECT rect, WNDPROC proc)
{
    WindowInfo info = {};
    info.label = label;
    info.className = "browser";
    info.rect = rect;
    info.proc = proc;
    return addWindow(info);
}

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowInfo* w = findWindow(window);
    // Windows made by CreateWindowExA start without a procedure, so messages to them answer 0
    // until SetWindowLongPtrA installs one.
    if (!w || !w->proc) return 0;
    // The window entry is not read again after this call, as the procedure may change the tables
    // or replace itself.
    return w->proc(window, message, wParam, lParam);
}

void nameProc(WNDPROC proc, const std::string& name)
{
    state().procNames[proc] = name;
}
const WindowInfo* window(HWND window)
{
    return findWindow(window);
}
HWND focus()
{
    return state().focus;
}
void failWindowClass(const std::string& className)
{
    state().failClass = className;
}
void onMessageBox(std::function<void()> action)
{
    state().onMessageBox = std::move(action);
}

std::vector<HWND> children(HWND parent)
{
    std::vector<HWND> out;
    // The map runs in rising handle order, and that is the order of creation. A null parent lists
    // the top-level windows.
    for (const auto& [handle, info] : state().windows)
        if (info.parent == parent) out.push_back(reinterpret_cast<HWND>(handle));
    return out;
}

HDC windowDC(HWND window)
{
    auto it = state().windowDCs.find(reinterpret_cast<uintptr_t>(window));
    return it == state().windowDCs.end() ? nullptr : reinterpret_cast<HDC>(it->second);
}

}  // namespace fake

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    const WNDPROC proc = reinterpret_cast<WNDPROC>(value);
    record(
        CallSetWindowLongPtrA, [&] { return label(window); },
        [&] { return join(to_string(index), index == GWLP_WNDPROC ? procName(proc) : to_string(value)); });
    WindowInfo* w = findWindow(window);
    // Other indexes are recorded but change nothing and answer 0.
    if (!w || index != GWLP_WNDPROC) return 0;
    // The caller needs the old procedure to forward messages to through CallWindowProcA, and to
    // put it back later.
    const WNDPROC previous = w->proc;
    w->proc = proc;
    return reinterpret_cast<LONG_PTR>(previous);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    record(
        CallCallWindowProcA, [&] { return label(window); },
        [&] { return join(procName(proc), messageArgs(message, wParam, lParam)); });
    // Calls the procedure it was given, not the window's current one, so a replacement procedure
    // can forward to its predecessor without calling itself again.
    return proc ? proc(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    record(
        CallDefWindowProcA, [&] { return label(window); }, [&] { return messageArgs(message, wParam, lParam); });
    // Has no effect on the window: a WM_PAINT forwarded here leaves the update region pending.
    return 0;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // For a child window the menu argument carries the control's number, so it is converted back
    // to an integer.
    const int id = int(reinterpret_cast<intptr_t>(menu));
    record(
        CallCreateWindowExA, [&] { return label(parent); },
        [&] {
            return join(to_string(exStyle), quoted(className), quoted(windowName), hex(style), to_string(x),
                        to_string(y), to_string(width), to_string(height), to_string(id),
                        instance ? "instance" : "null", param ? "param" : "null");
        });
    const WindowInfo* p = findWindow(parent);
    // A null parent is allowed, while a non-null one must be known. The call has been recorded by
    // now, so a refused creation still appears in the sequence.
    if (!className || (parent && !p) || state().failClass == className) return nullptr;
    WindowInfo info = {};
    info.className = className;
    info.hasCaption = windowName != nullptr;
    info.caption = windowName ? windowName : "";
    // Under a parent "main", the caption "Go" gives "main/Go", and a null caption with class
    // "BUTTON" gives "main/BUTTON". An empty caption that is not null still counts as one and
    // gives "main/".
    info.label = (p ? p->label + "/" : "") + (info.hasCaption ? info.caption : info.className);
    info.id = id;
    // Position and size are turned into edges: x 10, y 20, width 100, height 50 is stored as {10,
    // 20, 110, 70}.
    info.rect = {x, y, x + width, y + height};
    info.style = style;
    info.parent = parent;
    return addWindow(info);
}

BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw)
{
    record(
        CallSetScrollRange, [&] { return label(window); },
        [&] { return join(to_string(bar), to_string(minPos), to_string(maxPos), to_string(redraw)); });
    WindowInfo* w = findWindow(window);
    // Accepts scroll bar controls, which have a window handle of their own, and refuses the bars
    // built into a window's frame.
    if (!w || bar != SB_CTL) return FALSE;
    w->scrollMin = minPos;
    w->scrollMax = maxPos;
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw)
{
    record(
        CallSetScrollPos, [&] { return label(window); },
        [&] { return join(to_string(bar), to_string(pos), to_string(redraw)); });
    WindowInfo* w = findWindow(window);
    if (!w || bar != SB_CTL) return 0;
    const int previous = w->scrollPos;
    // Held within the range from SetScrollRange: with 0 to 100, a position of 130 is stored as 100
    // and -5 as 0, while the record keeps the number passed in. A new window's range is 0 to 0, so
    // the range must be set before the position.
    w->scrollPos = pos < w->scrollMin ? w->scrollMin : pos > w->scrollMax ? w->scrollMax : pos;
    return previous;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    record(
        CallMoveWindow, [&] { return label(window); },
        [&] { return join(to_string(x), to_string(y), to_string(width), to_string(height), to_string(repaint)); });
    WindowInfo* w = findWindow(window);
    if (!w) return FALSE;
    // The repaint flag goes into the record and invalidates nothing here.
    w->rect = {x, y, x + width, y + height};
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    record(
        CallSetWindowPos, [&] { return label(window); },
        [&] { return join(label(insertAfter), to_string(x), to_string(y), to_string(cx), to_string(cy), hex(flags)); });
    WindowInfo* w = findWindow(window);
    if (!w) return FALSE;
    w->rect = {x, y, x + cx, y + cy};
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* r, BOOL erase)
{
    record(
        CallInvalidateRect, [&] { return label(window); },
        [&] { return join(r ? fake::rect(*r) : "null", to_string(erase)); });
    WindowInfo* w = findWindow(window);
    if (!w) return FALSE;
    // A null rectangle stands for the whole client area, taken from the window's size at this
    // moment.
    invalidate(*w, r ? *r : clientRect(*w), erase != FALSE);
    return TRUE;
}

BOOL UpdateWindow(HWND window)
{
    record(
        CallUpdateWindow, [&] { return label(window); }, none);
    if (!findWindow(window)) return FALSE;
    // Paints before returning, so calls made by the paint procedure follow this one in the record.
    paintIfInvalid(window);
    return TRUE;
}

// Erases first (WM_ERASEBKGND to the current procedure) when the
// invalidation asked for it, then validates the window.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    record(
        CallBeginPaint, [&] { return label(window); }, none);
    WindowInfo* w = findWindow(window);
    if (!w) return nullptr;
    const HDC dc = windowDC(window);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    // Has to be read before the pending mark is cleared below; a paint with nothing pending gets
    // an empty rectangle.
    paint->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    const bool erase = w->erase;
    // Cleared before WM_ERASEBKGND goes out, so an invalidation made by its handler starts a new
    // region and survives this paint.
    w->invalid = w->erase = false;
    if (erase) sendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*)
{
    record(
        CallEndPaint, [&] { return label(window); }, none);
    // Validating was done in BeginPaint, so this changes no state. Selections left in the device
    // context stay visible to selectedFont and selectedPen.
    return findWindow(window) ? TRUE : FALSE;
}

HWND SetFocus(HWND window)
{
    record(
        CallSetFocus, [&] { return label(window); }, none);
    const HWND previous = state().focus;
    // Null is accepted and leaves no window with the focus; an unknown handle leaves the focus
    // where it was. The change sends no WM_SETFOCUS.
    if (window && !findWindow(window)) return nullptr;
    state().focus = window;
    return previous;
}

// Never blocks: its "modal loop" paints what is pending and runs the test's
// action, then the box is answered with OK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    record(
        CallMessageBoxA, [&] { return label(owner); }, [&] { return join(quoted(text), quoted(caption), hex(type)); });
    // The handles are gathered first because a paint procedure may create windows and so change
    // the table during the loop. paintIfInvalid checks again, so a window already painted by an
    // earlier procedure is skipped.
    std::vector<HWND> pending;
    for (const auto& [handle, info] : state().windows)
        if (info.invalid) pending.push_back(reinterpret_cast<HWND>(handle));
    for (HWND window : pending) paintIfInvalid(window);
    // Runs after the paints, so whatever the action invalidates stays pending when the box
    // returns.
    if (state().onMessageBox) state().onMessageBox();
    return 1;  // IDOK
}
