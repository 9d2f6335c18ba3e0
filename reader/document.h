// A document as PRZ Reader holds it: the file's first bytes as the plug-in
// would show them, where it came from, and what the reader warns about.
#pragma once

#include "convert/convert.h"
#include "engine/engine.h"

#include <cstdint>
#include <string>

namespace reader {

constexpr int32_t TextBufferSize = prz::MaxDocumentBytes + 1;  // the bytes shown and a NUL

struct Document {
    std::wstring path;                   // as opened; empty while the window has none
    unsigned char text[TextBufferSize];  // the first MaxDocumentBytes bytes, then a NUL
    int32_t length;                      // bytes in text, the NUL not counted
    uint64_t fileSize;                   // the whole file's
    prz::convert::ContentKind contents;  // what its bytes look like: a document, UTF-8 text, binary data
};

// Reads the file's first MaxDocumentBytes bytes and closes it at once (the
// plug-in's hand-off writes the same file again). Only a file on disk
// counts: a folder, a device or a pipe is refused. False, with the reason
// in `error`, when it cannot be read; `document` is then as it was.
bool loadDocument(const std::wstring& path, Document& document, std::wstring& error);

// The file's name without its folders.
std::wstring fileName(const std::wstring& path);

// What the status line says of a document: its name, and what will not look
// as its author meant.
std::wstring describeDocument(const Document& document);

}  // namespace reader
