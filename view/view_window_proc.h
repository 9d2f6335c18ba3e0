// The procedure that subclassing puts on the browser's window.
#pragma once

#include "platform/win32.h"

namespace prz {

LRESULT CALLBACK viewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace prz
