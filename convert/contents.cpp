// Telling a document from UTF-8 text and binary data by its bytes alone.
#include "convert/convert.h"

namespace prz::convert {
namespace {

bool isControl(unsigned char b)
{
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r') || b == 0x7F;
}

}  // namespace

void scanContents(ContentsScan& scan, const unsigned char* bytes, size_t size)
{
    if (scan.nul) return;
    size_t end = 0;
    for (; end < size && bytes[end] != 0; ++end) {
        scan.controls += isControl(bytes[end]);
        scan.ascii &= bytes[end] < 0x80;
    }
    for (size_t at = 0; scan.utf8 && at < end;) {
        const Utf8Read read = readUtf8(bytes, end, at);
        scan.utf8 = read.length != 0;
        at += read.length;
    }
    scan.size += end;
    scan.nul = end < size;
}

ContentKind kindOf(const ContentsScan& scan)
{
    if (scan.nul || scan.controls * 16 > scan.size) return ContentKind::Binary;
    return scan.ascii || !scan.utf8 ? ContentKind::Document : ContentKind::Utf8Text;
}

Contents contentsOf(const unsigned char* bytes, size_t size)
{
    ContentsScan scan;
    scanContents(scan, bytes, size);
    return {kindOf(scan), scan.nul ? scan.size : size, scan.controls};
}

}  // namespace prz::convert
