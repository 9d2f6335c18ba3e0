// nextWord: cuts the document into words of one script each.
//
// Byte classes: 0x00 ends the text, 0x0A and 0x0D each break a line, 0xA0
// separates words, bytes from 0x80 up are Persian, all other bytes (the space
// and the control bytes included) are Latin or, for 0x30..0x39, digits.
#include "engine/engine.h"

namespace prz {

WordClass nextWord(unsigned char* word, int16_t& length, const unsigned char* text, int32_t& readPos)
{
    WordClass wordClass = WordClass::Empty;
    int16_t count = 0;

    for (;;) {
        const unsigned char byte = text[readPos];
        if (byte == 0x00) {  // end of text: not consumed
            length = count;
            break;
        }
        if (byte == 0x0A || byte == 0x0D) {  // line break: consumed
            ++readPos;
            if (count == 0) {
                word[count++] = ' ';  // an empty line stands as one blank
                length = -1;
            } else {
                length = int16_t(-count);
            }
            break;
        }
        if (byte == 0xA0) {  // word separator: consumed, belongs to no word
            ++readPos;
            length = count;
            break;
        }

        const bool persianByte = byte >= 0x80;
        const bool scriptChanges = persianByte ? (wordClass == WordClass::Latin || wordClass == WordClass::Digits)
                                               : wordClass == WordClass::Persian;
        // A change of script, or a full word, gives the byte back to the next word.
        if (scriptChanges || count == MaxWordLength) {
            length = count;
            break;
        }

        ++readPos;
        word[count++] = byte;
        if (persianByte)
            wordClass = WordClass::Persian;
        else
            wordClass = (byte >= '0' && byte <= '9') ? WordClass::Digits : WordClass::Latin;
    }

    word[count] = 0;
    return wordClass;
}

}  // namespace prz
