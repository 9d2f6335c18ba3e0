// The page layout written plainly from its rules, on the plain tokenizer and
// shaper: which words a paint draws, where and in which font, and where the
// layout ends. The fuzz body and the benchmark hold paintPage against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prz::plain {

struct Page {
    const unsigned char* text;
    int64_t windowWidth, windowHeight, scrollOffset;
    const int* persianWidths;  // the Persian font's widths by code, as the device reports 32..255
    const int* latinWidths;    // the Latin font's
    int64_t lineStep;          // tmHeight + tmExternalLeading of the Persian font
};

struct DrawnWord {
    int64_t x, y;  // in the window
    std::string bytes;
    bool latinFont;  // else the Persian font
};

struct Layout {
    std::vector<DrawnWord> drawn;
    int64_t documentHeight;
};

Layout layOut(const Page& page);

}  // namespace prz::plain
