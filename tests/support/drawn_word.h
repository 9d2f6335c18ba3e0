// A word as a test expects to see it drawn: where, what and in which font,
// written in case tables as {x, y, "bytes", 'P' or 'L'}.
#pragma once

#include <ostream>
#include <string>

namespace support {

struct DrawnWord {
    int x, y;
    std::string text;
    char font;  // 'P' the Persian font, 'L' the Latin one
};

inline bool operator==(const DrawnWord& a, const DrawnWord& b)
{
    return a.x == b.x && a.y == b.y && a.text == b.text && a.font == b.font;
}

inline std::ostream& operator<<(std::ostream& out, const DrawnWord& d)
{
    return out << d.font << " (" << d.x << ", " << d.y << ") \"" << d.text << "\"";
}

}  // namespace support
