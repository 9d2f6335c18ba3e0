// PRZ Reader's window: a frame with the menu bar, the page (the document
// drawn by the plug-in's painter, the scroll bar down its left edge, as the
// plug-in's window draws it) and a status line with the file's name and
// what will not look as its author meant. Each window holds one document;
// the program ends when its last window closes.
#pragma once

#include "engine/page_layout.h"
#include "platform/win32.h"
#include "reader/document.h"

#include <string>
#include <vector>

namespace reader {

struct ReaderWindow {
    HWND frame;
    HWND page;       // the document's area, child of the frame
    HWND scrollBar;  // child of the page, in its left strip
    HWND status;     // child of the frame, below the page
    Document document;
    int fontChoice;  // "pcfont"
    int fontSize;    // "pcsize"
    HFONT persianFont;
    HFONT latinFont;
    std::vector<prz::PageLine> lines;  // room for the kept layout's lines
    prz::PageLayout layout;            // kept between paints
    int32_t scrollOffset;              // pixels scrolled down
    int32_t lineStep;                  // measured by the last paint
    int32_t documentHeight;            // where the last paint's layout ended
    bool allSelected;                  // Select All: the page shows the whole document highlighted
    int wheelDelta;                    // wheel turns short of a notch
};

// A new window, shown; on the document at `path` unless it is empty (a
// message box says why one cannot be read, and the window stays empty).
// Null when no window could be made.
HWND openWindow(const std::wstring& path);

// The record of a reader window (the frame or its page); null for any other window.
ReaderWindow* readerOf(HWND window);

// Shows the document at `path` in the window instead of its own, from its
// top; false, with a message box that says why, when it cannot be read.
bool openDocument(ReaderWindow& window, const std::wstring& path);

// Shows the window's document in another face and size ("pcfont", "pcsize").
void setFace(ReaderWindow& window, int fontChoice, int fontSize);

// Scrolls as the scroll bar's code (SB_LINEUP ... SB_BOTTOM) says, as the
// plug-in scrolls, down to the bottom at which the document's last line
// stands at the page's foot.
void scroll(ReaderWindow& window, int code, int thumb = 0);
// The bottom: the largest scroll offset.
int32_t scrollLimit(const ReaderWindow& window);

// The keyboard shortcuts of every reader window: true when `message` was
// one and its command has run.
bool translateShortcut(MSG& message);

// Reader windows open in this process.
int openWindows();

}  // namespace reader
