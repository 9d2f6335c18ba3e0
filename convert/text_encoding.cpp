// The encodings text is read in, and UTF-8 written.
#include "convert/convert.h"
#include "convert/tables.h"

namespace prz::convert {

char32_t codePageCharacter(TextEncoding encoding, unsigned char byte)
{
    if (byte < 0x80) return byte;
    if (encoding == TextEncoding::Windows1256) return tables::windows1256[byte - 0x80];
    if (encoding == TextEncoding::Iso8859_6) return tables::iso8859_6[byte - 0x80];
    return 0;
}

// UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing
// above U+10FFFF.
Utf8Read readUtf8(const unsigned char* bytes, size_t size, size_t at)
{
    const unsigned char lead = bytes[at];
    if (lead < 0x80) return {lead, 1};
    uint32_t length;
    char32_t c, least;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, c = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, c = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, c = lead & 0x07, least = 0x10000;
    else
        return {0, 0};
    if (size - at < length) return {0, 0};
    for (uint32_t k = 1; k < length; ++k) {
        if ((bytes[at + k] & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (bytes[at + k] & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
    return {c, length};
}

uint32_t writeUtf8(char32_t c, unsigned char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace prz::convert
