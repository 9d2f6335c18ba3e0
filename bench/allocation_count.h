// Counts heap allocations: malloc and its kin (operator new calls malloc) are
// replaced in the benchmark program by wrappers that count and then call the
// C library's own.
#pragma once

namespace prz::bench {

long allocationCount();  // allocations since the program started

}  // namespace prz::bench
