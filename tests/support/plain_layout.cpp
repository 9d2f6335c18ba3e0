// The plain layout: see plain_layout.h. Every sum in 64 bits, so that the
// painter's 32-bit arithmetic is held against exact values.
#include "tests/support/plain_layout.h"

#include "tests/support/plain_engine.h"

#include <cstring>

namespace prz::plain {

Layout layOut(const Page& page)
{
    // A byte below 32 (a tab in a Latin word) counts as the blank.
    auto width = [](const int* widths, unsigned char code) { return int64_t(widths[code < 32 ? ' ' : code]); };

    Layout layout = {};
    const int64_t lineWidth = page.windowWidth - 20;
    const int64_t bandTop = page.scrollOffset;
    const int64_t bandBottom = bandTop + page.windowHeight;
    int64_t lineY = 40;
    int64_t usedWidth = 0;
    int32_t readPos = 0;
    while (page.text[readPos] != 0) {
        unsigned char word[MaxWordLength + 1];
        unsigned char draw[MaxShapedLength];
        int16_t length;
        const WordClass wordClass = nextWord(word, length, page.text, readPos);
        const int* widths = page.latinWidths;
        if (wordClass == WordClass::Persian) {
            shapeWord(word, draw);
            widths = page.persianWidths;
        } else {
            std::strcpy(reinterpret_cast<char*>(draw), reinterpret_cast<const char*>(word));
        }
        const size_t bytes = std::strlen(reinterpret_cast<const char*>(draw));
        int64_t wordWidth = 0;
        for (size_t i = 0; i < bytes; ++i) wordWidth += width(widths, draw[i]);

        const int64_t room = lineWidth - usedWidth - wordWidth - 10;
        int64_t x = room + 20;
        if (room < 1) {  // the word starts a new line, fitting or not
            lineY += page.lineStep;
            usedWidth = 0;
            x = lineWidth - wordWidth - 10 + 20;
        }
        if (bandTop <= lineY && lineY <= bandBottom)
            layout.drawn.push_back({x, lineY - page.scrollOffset, std::string(reinterpret_cast<char*>(draw), bytes),
                                    wordClass == WordClass::Latin});
        usedWidth += wordWidth;
        if (length < 0) {
            usedWidth = 0;
            lineY += page.lineStep;
        }
    }
    layout.documentHeight = lineY;
    return layout;
}

}  // namespace prz::plain
