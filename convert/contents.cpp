// Telling a document from UTF-8 text and binary data by its bytes alone.
#include "convert/convert.h"

namespace prz::convert {
namespace {

// NUL counts as a control byte here; scanContents keeps it out of its count and notes it
// separately.
bool isControl(unsigned char b)
{
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r') || b == 0x7F;
}

}  // namespace

void scanContents(ContentsScan& scan, const unsigned char* bytes, size_t size)
{
    size_t text = scan.nul ? 0 : size;  // the bytes before the first NUL
    for (size_t at = 0; at < size; ++at) {
        if (bytes[at] == 0 && !scan.nul) {
            scan.nul = true;
            // scan.size still holds only the bytes of earlier calls, so the offset runs from the
            // start of the contents: 4096 bytes before and at 10 give 4106.
            scan.firstNul = scan.size + at;
            text = at;
        }
        scan.controls += bytes[at] != 0 && isControl(bytes[at]);
        scan.ascii &= bytes[at] < 0x80;
    }
    for (size_t at = 0; scan.utf8 && at < text;) {
        const Utf8Read read = readUtf8(bytes, text, at);
        scan.utf8 = read.length != 0;
        at += read.length;
    }
    scan.size += size;
}

ContentKind kindOf(const ContentsScan& scan)
{
    // More than one byte in sixteen: of 16 bytes, one control byte passes and two make it binary.
    if (scan.nul || scan.controls * 16 > scan.size) return ContentKind::Binary;
    // Plain ASCII is valid UTF-8 too, but it counts as a document.
    return scan.ascii || !scan.utf8 ? ContentKind::Document : ContentKind::Utf8Text;
}

Contents contentsOf(const unsigned char* bytes, size_t size)
{
    ContentsScan scan;
    scanContents(scan, bytes, size);
    return {kindOf(scan), scan.nul ? scan.firstNul : size, scan.controls};
}

}  // namespace prz::convert
