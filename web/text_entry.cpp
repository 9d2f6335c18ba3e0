// The WebAssembly entry point of a document's text: the converter's own
// reading (convert/convert.h), so that the element's text and text layer
// are what prz-convert --to-utf8 --replace gives.
//
// The buffers are the caller's, past the module's own data (przHeapBase()),
// in memory it grows as a document needs: the document, a work copy of it,
// its text as code points and, for every byte, where its text ends.
#include "convert/convert.h"

#define PRZ_EXPORT(name) extern "C" __attribute__((export_name(#name)))

extern "C" unsigned char __heap_base;

// Where the caller's buffers may start.
PRZ_EXPORT(przHeapBase) unsigned char* przHeapBase()
{
    return &__heap_base;
}

// The text of document[0, size): the count of code points written to text.
PRZ_EXPORT(przDecode)
uint32_t przDecode(const unsigned char* document, uint32_t size, unsigned char* work, char32_t* text,
                   uint32_t* pieceEnd)
{
    using namespace prz::convert;
    return uint32_t(decodeDocument(document, size, Unconvertible::Replace, work, text, pieceEnd).textLength);
}
