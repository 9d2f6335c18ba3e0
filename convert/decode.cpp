// Documents to text: every byte by the table, numbers back in reading order,
// the heh-hamza pair as one letter, the guard blank after a Latin word left
// out.
#include "convert/convert.h"
#include "convert/number_order.h"
#include "convert/tables.h"

namespace prz::convert {
namespace {

bool isLineBreak(unsigned char b)
{
    return b == 0x0A || b == 0x0D;
}

bool isLatinByte(unsigned char b)
{
    return b < 0x80 && !isLineBreak(b);
}

}  // namespace

Decoded decodeDocument(const unsigned char* document, size_t size, Unconvertible mode, unsigned char* work,
                       char32_t* text, uint32_t* pieceEnd)
{
    size_t length = 0;
    while (length < size && document[length] != 0) ++length;
    std::memcpy(work, document, length);
    putNumbersInOrder(work, length);

    Decoded result = {0, length, {false, 0, 1, 0}};
    size_t out = 0;
    // The Latin word the byte at i belongs to began at latinStart, with a
    // letter in it or not: what tells a guard blank from a blank.
    size_t latinStart = 0;
    bool latinLetter = false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = work[i];
        ++result.fault.column;
        if (!isLatinByte(b) || i == 0 || !isLatinByte(work[i - 1])) {
            latinStart = i;
            latinLetter = false;
        }
        if (b == tables::pair[0] && i + 1 < length && work[i + 1] == tables::pair[1]) {
            text[out++] = tables::pairText[0];
            text[out++] = tables::pairText[1];
            if (pieceEnd) pieceEnd[i] = uint32_t(out), pieceEnd[i + 1] = uint32_t(out);
            ++i;
            continue;
        }
        if (isLineBreak(b)) {
            text[out++] = U'\n';
            ++result.fault.line;
            result.fault.column = 0;
        } else if (b == GuardBlank && (i + 1 == length || !isLatinByte(work[i + 1])) && i > latinStart && latinLetter &&
                   isAsciiDigit(work[i - 1])) {
            // The guard after a Latin word that ends in a digit: stands for nothing.
        } else if (b < 0x80) {
            text[out++] = b;
        } else if (tables::byteText[b]) {
            text[out++] = tables::byteText[b];
        } else if (mode == Unconvertible::Replace) {
            text[out++] = ReplacementCharacter;
        } else if (mode == Unconvertible::Refuse) {
            result.fault.found = true;
            result.fault.byte = b;
            result.textLength = out;
            return result;
        }
        if (isAsciiLetter(b)) latinLetter = true;
        if (pieceEnd) pieceEnd[i] = uint32_t(out);
    }
    result.textLength = out;
    return result;
}

}  // namespace prz::convert
