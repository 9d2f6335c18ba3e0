// instanceList: the instances that have been given a window, found again by
// window handle from the window procedure.
#pragma once

#include "view/view_instance.h"

namespace prz {

// Records `window` as the instance's and appends the instance to
// instanceList unless it is listed already.
void attachInstanceWindow(HWND window, ViewInstance* instance);

// The listed instance whose window is `window`, or null.
ViewInstance* findInstanceByWindow(HWND window);

// Puts `proc` in as the window's procedure; the one it replaced.
WNDPROC replaceWindowProc(HWND window, WNDPROC proc);

// Takes the instance out of instanceList; nothing when it is not listed.
void unlinkInstance(ViewInstance* instance);

}  // namespace prz
