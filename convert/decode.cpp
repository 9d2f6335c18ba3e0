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

// Whether the blank at bytes[i] is the guard after a Latin word that ends
// in a digit and holds a letter: no Latin byte follows it. Each Latin word
// is looked back over once, by the blank that ends it.
bool isGuard(const unsigned char* bytes, size_t size, size_t i)
{
    if (i + 1 < size && isLatinByte(bytes[i + 1])) return false;
    if (i == 0 || !isAsciiDigit(bytes[i - 1])) return false;
    for (size_t k = i; k > 0 && isLatinByte(bytes[k - 1]); --k)
        if (isAsciiLetter(bytes[k - 1])) return true;
    return false;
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
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = work[i];
        ++result.fault.column;
        const char32_t c = tables::byteText[b];
        // Most bytes read as their table's text; the others are told by a
        // text of 0 (a byte that stands for nothing) or by the few rules below.
        if (c && b != GuardBlank && b != tables::pair[0] && !isLineBreak(b)) {
            text[out++] = c;
        } else if (b == tables::pair[0] && i + 1 < length && work[i + 1] == tables::pair[1]) {
            text[out++] = tables::pairText[0];
            text[out++] = tables::pairText[1];
            if (pieceEnd) pieceEnd[i] = uint32_t(out);
            ++i;
        } else if (isLineBreak(b)) {
            text[out++] = U'\n';
            ++result.fault.line;
            result.fault.column = 0;
        } else if (b == GuardBlank) {
            if (!isGuard(work, length, i)) text[out++] = c;
        } else if (c) {
            text[out++] = c;
        } else if (mode == Unconvertible::Replace) {
            text[out++] = ReplacementCharacter;
        } else if (mode == Unconvertible::Refuse) {
            result.fault.found = true;
            result.fault.byte = b;
            result.textLength = out;
            return result;
        }
        if (pieceEnd) pieceEnd[i] = uint32_t(out);
    }
    result.textLength = out;
    return result;
}

}  // namespace prz::convert
