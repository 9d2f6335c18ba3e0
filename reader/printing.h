// Printing a document whole, page after page, in the window's face and size
// through the printer's device context: the page laid out by the plug-in's
// layout across the paper's width, at the size it has on a screen of 96
// pixels to the inch.
#pragma once

#include "platform/win32.h"
#include "reader/document.h"

#include <string>

namespace reader {

// Prints the document as a job named `title` on the printer of `printer`, to
// the file `output` if it is not null; the pages printed, or 0 when the job
// could not be made.
int printDocument(HDC printer, const Document& document, int fontChoice, int fontSize, const std::wstring& title,
                  const wchar_t* output);

// The system's print dialog for the document, then the job; a message box
// when it fails.
void printWithDialog(HWND owner, const Document& document, int fontChoice, int fontSize);

}  // namespace reader
