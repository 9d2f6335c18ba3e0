// The C library's `system` as the test link wraps it (-Wl,--wrap=system):
// the product's call lands here, is recorded and runs nothing.
#include "tests/fake_win32/fake_state.h"

using namespace fake;

extern "C" int __wrap_system(const char* command)
{
    record(CallSystem, none, [&] { return quoted(command); });
    return 0;
}
