// The one seam between the product and the platform. The Windows build gets
// the real API; the native build gets our small declarations of the same
// names, which the recording fake under tests/fake_win32 implements.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/win32_native.h"
#endif
