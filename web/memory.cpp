// The memory functions of the WebAssembly build, which links no C library:
// the engine copies and compares with them, and the compiler calls them for
// large copies and clears. Built with -fno-builtin, so that these loops are
// not turned back into calls of themselves.
#include <cstring>

extern "C" {

void* memcpy(void* to, const void* from, size_t count)
{
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    for (size_t i = 0; i < count; ++i) out[i] = in[i];
    return to;
}

void* memset(void* to, int value, size_t count)
{
    auto* out = static_cast<unsigned char*>(to);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(value);
    return to;
}

int memcmp(const void* a, const void* b, size_t count)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (size_t i = 0; i < count; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

}  // extern "C"
