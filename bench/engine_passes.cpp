// Our own passes without the painter: the floor, and the tokenizer with the
// shaper.
#include "bench/passes.h"

#include "engine/engine.h"
#include "tests/support/plain_engine.h"

#include <array>
#include <cstring>

namespace prz::bench {
namespace {

// Every word, class, length, cursor and shaped string as the plain engine has them.
std::string checkWords(const std::string& document)
{
    const auto* text = reinterpret_cast<const unsigned char*>(document.c_str());
    int32_t readPos = 0, plainReadPos = 0;
    // The document ends at the zero byte that c_str() supplies, so the loop relies on nextWord
    // moving readPos forward on each call and stopping at that byte.
    while (text[readPos] != 0) {
        unsigned char word[MaxWordLength + 1], plainWord[MaxWordLength + 1];
        int16_t length, plainLength;
        const WordClass wordClass = nextWord(word, length, text, readPos);
        // The plain tokenizer's call stands first in the condition because it fills plainLength,
        // plainWord and plainReadPos, which the later comparisons read. The byte in the message is
        // therefore where the plain tokenizer stopped after the word, not where the word began.
        if (plain::nextWord(plainWord, plainLength, text, plainReadPos) != wordClass || length != plainLength ||
            readPos != plainReadPos || std::strcmp(reinterpret_cast<char*>(word), reinterpret_cast<char*>(plainWord)))
            return "nextWord differs from the plain tokenizer at byte " + std::to_string(plainReadPos);
        if (wordClass != WordClass::Persian) continue;
        unsigned char shaped[MaxShapedLength], plainShaped[MaxShapedLength];
        // Both shapers get the same word, already found equal in the two tokenizers, so a
        // difference here comes from shaping alone.
        shapeWord(word, shaped);
        plain::shapeWord(word, plainShaped);
        if (std::strcmp(reinterpret_cast<char*>(shaped), reinterpret_cast<char*>(plainShaped)))
            return "shapeWord differs from the plain shaper before byte " + std::to_string(readPos);
    }
    return "";
}

}  // namespace

Pass floorPass(const std::string& document)
{
    std::array<int32_t, 256> widths;
    // Widths run from 5 to 15 and change from byte to byte: byte 12 gives 5 + 1 = 6. Each byte
    // then costs one table look-up and one addition.
    for (int b = 0; b < 256; ++b) widths[b] = 5 + b % 11;
    // The table and the document are captured by value, so the pass stays usable after the
    // caller's string is gone.
    return {"floor", [widths, document] {
                int64_t sum = 0;
                for (unsigned char byte : document) sum += widths[byte];
                return sum;
            }};
}

Pass tokenizeShapePass(const std::string& document)
{
    return {"tokenize+shape",
            [document] {
                const auto* text = reinterpret_cast<const unsigned char*>(document.c_str());
                unsigned char word[MaxWordLength + 1];
                unsigned char shaped[MaxShapedLength];
                int64_t sum = 0;
                int32_t readPos = 0;
                while (text[readPos] != 0) {
                    int16_t length;
                    if (nextWord(word, length, text, readPos) == WordClass::Persian) {
                        shapeWord(word, shaped);
                        // Adding one shaped byte makes the returned sum depend on the shaper's
                        // output, as the length below does for the tokenizer's.
                        sum += shaped[1];
                    }
                    sum += length;
                }
                return sum;
            },
            [document] { return checkWords(document); }};
}

}  // namespace prz::bench
