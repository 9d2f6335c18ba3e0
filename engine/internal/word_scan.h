// Engine-internal: the scan that cuts one word off the text, shared by
// nextWord (which copies the word out) and the painter (which shapes or
// measures each byte as the scan takes it, so that a word costs one loop).
// The byte classes it reads are engine/byte_classes.h.
#pragma once

#include "engine/byte_classes.h"

namespace prz::scan {

// How a word ended.
struct WordEnd {
    int count;            // bytes in the word, at most MaxWordLength
    bool lineBreak;       // a line break ended it
    WordClass wordClass;  // Empty for a word with no bytes
    // A line break with no word before it: the word stands as one blank.
    bool emptyLine() const { return lineBreak && count == 0; }
};

// Takes the next word from text[readPos] on: the run of bytes of the first
// byte's script, at most MaxWordLength of them, calling
// take(bytes, i, nextInWord) for each byte bytes[i] in turn; nextInWord tells
// whether bytes[i + 1] (always readable) belongs to the word too. A line
// break or a separator after the run is consumed; NUL, a change of script and
// the byte after a full word are left for the next word.
//   text    (in)     the NUL-terminated document; text[readPos] is not NUL
//   readPos (in/out) index of the next byte not yet taken
template <typename Take>
inline WordEnd scanWord(const unsigned char* text, int32_t& readPos, Take&& take)
{
    const unsigned char* const start = text + readPos;
    const uint8_t script = scriptOf(start[0]);

    // One table look-up and test per byte, made one byte ahead so that the
    // taker knows where the word ends: the only data-dependent exit.
    int count = 0;
    for (bool inWord = script != EndsWord; inWord; ++count) {
        inWord = (count + 1 < MaxWordLength) & ((byteTables.role[start[count + 1]] & script) != 0);
        take(start, count, inWord);
    }

    // What ended the word is looked at once, without branches.
    const uint8_t ending = byteTables.ending[start[count]];
    readPos += count + (ending & Consumed);
    // The class of the last byte; of the first, a word end, when there is none.
    const WordClass wordClass = byteTables.classAfter[start[count - (count > 0)]];
    return {count, (ending & BreaksLine) != 0, wordClass};
}

}  // namespace prz::scan
