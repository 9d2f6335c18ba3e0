// One pass over the benchmark's document for each figure of the benchmark:
// a named function that does the whole job once and returns a checksum of
// what it made, so that nothing is optimised away. Our own passes also check,
// before they are timed, that the tuned code gives what the plain code gives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace prz::bench {

struct Pass {
    const char* name;
    std::function<int64_t()> run;
    std::function<std::string()> check = {};  // what is wrong; empty when all is well
};

// The floor: one 256-entry table lookup per document byte.
Pass floorPass(const std::string& document);
// nextWord over the whole document, shapeWord on every Persian word.
Pass tokenizeShapePass(const std::string& document);
// paintPage, a first paint: tokenize, shape, measure and place the whole
// document, keep its lines, draw what lies in the window; the Win32 fake
// only counts.
Pass paintPass(const std::string& document);
// The same on the densest realistic document (standin::denseDocument).
Pass densePaintPass(const std::string& document);
// paintPage on a page laid out already, scrolled into the middle: only the
// lines in the window are placed again.
Pass laidOutPaintPass(const std::string& document);

// What a program would use instead, on the same text as Unicode, line by line.
Pass fribidiPass(const std::vector<std::u32string>& lines);
Pass harfbuzzPass(const std::vector<std::u32string>& lines, const char* fontFile);

}  // namespace prz::bench
