// instanceList: the instances that have been given a window, found again by
// window handle from the window procedure; subclassing the browser's window
// and giving it back.
#pragma once

#include "view/view_instance.h"

namespace prz {

// Records `window` as the instance's and appends the instance to
// instanceList unless it is listed already.
void attachInstanceWindow(HWND window, ViewInstance* instance);

// The listed instance whose window is `window` (the first listed, when the
// browser handed it to several), or null.
ViewInstance* findInstanceByWindow(HWND window);

// Gives the instance, which has no window, `window`: puts viewWindowProc in
// and keeps the procedure it replaced, then lists the instance. A window
// that another listed instance holds already keeps the procedure it has; the
// instance shares the holder's replaced one, so that whichever instance
// answers, what it passes on reaches the browser's own procedure once.
void subclassWindow(HWND window, ViewInstance* instance);

// Leaves the instance without a window (it stays listed). The window gets
// its own procedure back once no listed instance holds it any more.
void giveWindowBack(ViewInstance* instance);

// Every window the plug-in holds gets its own procedure back, before the
// library may be unloaded; the instances stay listed, without a window.
void giveEveryWindowBack();

// Takes the instance out of instanceList; nothing when it is not listed.
void unlinkInstance(ViewInstance* instance);

}  // namespace prz
