// The native engine's layout of one document, for the web tests to hold the
// WebAssembly build against: the same engine code, built by the native
// compiler, laid out with the measures the test gives.
//
//   prz-native-layout MEASURES DOCUMENT
// MEASURES holds whitespace-separated numbers: the Persian line height
// (height and external leading), the Persian and the Latin ascent, the
// window width, then the Persian and the Latin widths of the codes 32..255.
// Prints one line per placed word, "x y top font width glyphs-in-hex", and
// a last line "height H lines N".
#include "engine/engine.h"
#include "engine/page_layout.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: prz-native-layout MEASURES DOCUMENT\n");
        return 2;
    }
    std::ifstream numbers(argv[1]);
    long long lineHeight = 0, persianAscent = 0, latinAscent = 0, windowWidth = 0;
    numbers >> lineHeight >> persianAscent >> latinAscent >> windowWidth;
    prz::PageMeasures m{};
    for (int c = 32; c < 256; ++c) numbers >> m.persianWidths[c];
    for (int c = 32; c < 256; ++c) numbers >> m.latinWidths[c];
    if (!numbers) {
        std::fprintf(stderr, "prz-native-layout: %s holds too few numbers\n", argv[1]);
        return 1;
    }
    prz::completeWidths(m.persianWidths);
    prz::completeWidths(m.latinWidths);
    m.lineStep = prz::boundLineStep(lineHeight);
    m.windowWidth = prz::boundWindowWidth(static_cast<unsigned long long>(windowWidth));
    m.latinDrop = prz::latinDrop(true, persianAscent, latinAscent);

    std::ifstream file(argv[2], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() > size_t(prz::MaxDocumentBytes)) bytes.resize(size_t(prz::MaxDocumentBytes));
    std::vector<unsigned char> text(bytes.begin(), bytes.end());
    text.push_back(0);
    std::vector<prz::PageLine> lines(text.size());
    prz::PageLayout page{};
    page.capacity = int32_t(lines.size());
    page.lines = lines.data();

    const int32_t height = prz::layOutPage(text.data(), m, &page, [](const prz::PlacedWord& w) {
        std::printf("%d %d %d %d %d ", w.x, w.y, w.top, int(w.font), w.width);
        for (int32_t i = 0; i < w.length; ++i) std::printf("%02x", w.bytes[i]);
        std::printf("\n");
    });
    std::printf("height %d lines %d\n", height, page.lineCount);
    return 0;
}
