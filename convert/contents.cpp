// Telling a document from UTF-8 text and binary data by its bytes alone.
#include "convert/convert.h"

namespace prz::convert {
namespace {

bool isControl(unsigned char b)
{
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r') || b == 0x7F;
}

}  // namespace

Contents contentsOf(const unsigned char* bytes, size_t size)
{
    Contents contents = {ContentKind::Document, size, 0};
    bool ascii = true;
    for (size_t at = 0; at < size; ++at) {
        if (bytes[at] == 0 && contents.firstNul == size) contents.firstNul = at;
        contents.controls += bytes[at] != 0 && isControl(bytes[at]);
        ascii &= bytes[at] < 0x80;
    }
    if (contents.firstNul < size || contents.controls * 16 > size) {
        contents.kind = ContentKind::Binary;
        return contents;
    }
    if (ascii) return contents;
    for (size_t at = 0; at < size;) {
        const Utf8Read read = readUtf8(bytes, size, at);
        if (!read.length) return contents;
        at += read.length;
    }
    contents.kind = ContentKind::Utf8Text;
    return contents;
}

}  // namespace prz::convert
