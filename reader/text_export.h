// The document's Unicode text, as the converter reads it (prz-convert
// --to-utf8 --replace: a byte that stands for nothing reads as U+FFFD), on
// the clipboard and in a UTF-8 file.
#pragma once

#include "platform/win32.h"
#include "reader/document.h"

#include <string>

namespace reader {

// The text of the document's shown bytes, up to its first NUL, as UTF-8.
std::string documentUtf8(const Document& document);

// Puts the text on the clipboard as Unicode text; false when it cannot.
bool copyText(HWND owner, const Document& document);

// Writes the text to `path` as UTF-8: into a new file beside it, which then
// takes its place, so that a failed write leaves what was there. False,
// with why in `error`, when it cannot, or when `path` is the document itself.
bool saveUtf8(const Document& document, const std::wstring& path, std::wstring& error);

// The system's Save As dialog for the text (NAME.txt beside the document),
// then the file; a message box when it fails.
void saveWithDialog(HWND owner, const Document& document);

}  // namespace reader
