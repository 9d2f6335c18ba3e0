// What the fuzz bodies share: a reader that takes parameters off the front of
// the input, and a check that aborts, so that libFuzzer and the replay tests
// both stop on a broken rule and name it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace prz::fuzz {

// Parameters come first; what is left is the payload. A short input reads
// as zeros, so every input is valid.
struct FuzzInput {
    const uint8_t* data;
    size_t size;

    uint8_t byte()
    {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    // Several bytes in a row, each read in its own statement: the order of
    // reads must not depend on the compiler (clang fuzzes, gcc replays).
    uint16_t u16()
    {
        const uint8_t low = byte();
        return uint16_t(low | byte() << 8);
    }
    uint32_t u32()
    {
        const uint16_t low = u16();
        return low | uint32_t(u16()) << 16;
    }
};

}  // namespace prz::fuzz
