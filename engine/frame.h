// The plug-in's window around the document, as every surface draws it (the
// plug-in's controls, the web viewer's element): the scroll bar's strip down
// the left edge, the buttons' row along the top with the three buttons on
// it, and the scroll steps. The document is drawn right of the strip.
#pragma once

#include <cstdint>

namespace prz {

constexpr int32_t ScrollStripWidth = 20;
constexpr int32_t ButtonRowHeight = 20;

// The buttons on the row, by control id 0, 1, 2 (their captions are the
// identity's PRZ_BUTTON_0..2); the strip x 20 to 25 of the row stays free.
struct ButtonPlace {
    int32_t x, width;
};
constexpr ButtonPlace ButtonPlaces[] = {{25, 75}, {100, 50}, {150, 50}};

// Scrolling: a page is four lines whatever the window's height, and the
// bar's position is a whole percentage of the document's height.
constexpr int32_t PageLines = 4;
constexpr int32_t ScrollRange = 100;

}  // namespace prz
