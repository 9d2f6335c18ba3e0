// The plug-in's window around the document, as every surface draws it (the
// plug-in's controls, the web viewer's element): the scroll bar's strip down
// the left edge, the buttons' row along the top with the buttons on it
// (engine/buttons.h), and the scroll steps. The document is drawn right of the strip.
#pragma once

#include "engine/buttons.h"

#include <cstdint>

namespace prz {

constexpr int32_t ScrollStripWidth = 20;
constexpr int32_t ButtonRowHeight = 20;

// The buttons' places on the row, by control id (engine/buttons.h's rows).
struct ButtonPlace {
    int32_t x, width;
};
#define PRZ_BUTTON_PLACE(name, caption, x, width) {x, width},
constexpr ButtonPlace ButtonPlaces[] = {PRZ_BUTTONS(PRZ_BUTTON_PLACE)};
#undef PRZ_BUTTON_PLACE

// Scrolling: a page is four lines whatever the window's height, and the
// bar's position is a whole percentage of the document's height.
constexpr int32_t PageLines = 4;
constexpr int32_t ScrollRange = 100;

}  // namespace prz
