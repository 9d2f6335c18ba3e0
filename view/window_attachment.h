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

// Takes the instance out of instanceList; nothing when it is not listed.
void unlinkInstance(ViewInstance* instance);

}  // namespace prz
