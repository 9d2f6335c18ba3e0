/*
 * Escapes byte by byte up to the given length, so a zero byte inside the text comes out as \x00
 * instead of ending it.
 */
#include "standin/quoted.h"

#include <cstdio>

namespace standin {

std::string quoted(const char* bytes, std::size_t length)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < length; ++i) {
        // Without the cast, a signed char 0xE9 would print as FFFFFFE9.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out + "\"";
}

std::string quoted(const std::string& text)
{
    return quoted(text.data(), text.size());
}

}  // namespace standin
