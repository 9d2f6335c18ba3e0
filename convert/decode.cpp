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

// The count of bytes before the first NUL (size when there is none).
size_t beforeNul(const unsigned char* bytes, size_t size)
{
    size_t n = 0;
    for (uint64_t word; n + 8 <= size; n += 8) {  // eight at a time while none is NUL
        std::memcpy(&word, bytes + n, 8);
        if ((word - 0x0101010101010101u) & ~word & 0x8080808080808080u) break;
    }
    while (n < size && bytes[n] != 0) ++n;
    return n;
}

// The text of work[0, length) by the table, numbers in order already: its
// length, and where it stops under Refuse.
template <bool Pieces>
size_t decodeBytes(const unsigned char* work, size_t length, Unconvertible mode, char32_t* text, uint32_t* pieceEnd,
                   DecodeFault& fault)
{
    // Above the guard blank (and so above the line breaks) most bytes read
    // as their table's text; the others are told by a text of 0 (a byte
    // that stands for nothing) or by the few rules below.
    static_assert(GuardBlank > 0x0A && GuardBlank > 0x0D);
    const unsigned char pairLead = tables::pair[0];
    size_t out = 0;
    uint32_t line = 1, column = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = work[i];
        ++column;
        const char32_t c = tables::byteText[b];
        if (b > GuardBlank && b != pairLead && c) {
            text[out++] = c;
        } else if (b == pairLead && i + 1 < length && work[i + 1] == tables::pair[1]) {
            text[out++] = tables::pairText[0];
            text[out++] = tables::pairText[1];
            if (Pieces) pieceEnd[i] = uint32_t(out);
            ++i;
        } else if (isLineBreak(b)) {
            text[out++] = U'\n';
            ++line;
            column = 0;
        } else if (b == GuardBlank) {
            if (!isGuard(work, length, i)) text[out++] = c;
        } else if (c) {
            text[out++] = c;
        } else if (mode == Unconvertible::Replace) {
            text[out++] = ReplacementCharacter;
        } else if (mode == Unconvertible::Refuse) {
            fault = {true, b, line, column};
            return out;
        }
        if (Pieces) pieceEnd[i] = uint32_t(out);
    }
    fault = {false, 0, line, column};
    return out;
}

}  // namespace

Decoded decodeDocument(const unsigned char* document, size_t size, Unconvertible mode, unsigned char* work,
                       char32_t* text, uint32_t* pieceEnd)
{
    const size_t length = beforeNul(document, size);
    std::memcpy(work, document, length);
    putNumbersInOrder(work, length);

    Decoded result = {0, length, {}};
    result.textLength = pieceEnd ? decodeBytes<true>(work, length, mode, text, pieceEnd, result.fault)
                                 : decodeBytes<false>(work, length, mode, text, pieceEnd, result.fault);
    return result;
}

}  // namespace prz::convert
