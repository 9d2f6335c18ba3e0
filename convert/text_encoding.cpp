// The encodings text is read in.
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

}  // namespace prz::convert
