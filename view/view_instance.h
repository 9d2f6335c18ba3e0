// ViewInstance: everything one plug-in instance owns, hung off NPP::pdata.
#pragma once

#include "engine/page_layout.h"
#include "npapi/npapi.h"
#include "platform/win32.h"

#include <cstdint>

namespace prz {

constexpr int32_t TextBufferSize = MaxDocumentBytes + 1;  // the document buffer, NUL included

struct ViewInstance {
    NPWindow* window;           // the browser's record of our window (not a copy)
    HWND hwnd;                  // the subclassed window; null while unattached
    WNDPROC defaultWindowProc;  // the procedure subclassing replaced
    NPSavedData* savedData;     // handed in by NPP_New, handed back by NPP_Destroy
    ViewInstance* next;         // in instanceList
    int32_t textLength;         // document bytes in text, NUL not counted
    unsigned char* text;        // TextBufferSize bytes: the document and a NUL
    HWND scrollBar;
    int16_t scrollRangeSet;  // the first paint set the bar's range
    int32_t documentHeight;  // where the last paint's layout ended
    int32_t lineStep;        // line height measured by the last paint
    int16_t fontChoice;      // "pcfont"
    int16_t fontSize;        // "pcsize"
    int32_t scrollOffset;    // pixels scrolled down
    HFONT persianFont;
    HFONT latinFont;
    PageLayout* layout;  // kept between paints (host memory); null without room
};

// Instances that have been given a window, in the order they first got one.
extern ViewInstance* instanceList;

}  // namespace prz
