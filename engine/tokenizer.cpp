// nextWord: cuts the document into words of one script each; the scan
// itself (internal/word_scan.h) is shared with the painter.
#include "engine/internal/word_scan.h"

namespace prz {

WordClass nextWord(unsigned char* word, int16_t& length, const unsigned char* text, int32_t& readPos)
{
    const scan::WordEnd end =
        scan::scanWord(text, readPos, [word](const unsigned char* bytes, int i, bool) { word[i] = bytes[i]; });
    int count = end.count;
    if (end.emptyLine()) word[count++] = ' ';
    word[count] = 0;
    length = int16_t(end.lineBreak ? -count : count);
    return end.wordClass;
}

}  // namespace prz
