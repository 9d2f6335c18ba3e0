// The Persian text engine: byte classes and glyph forms of the document
// encoding, the word tokenizer and the word shaper. Platform-free, no state,
// no allocation: every operation works in the caller's fixed-size buffers.
#pragma once

#include "engine/faces.h"

#include <cstdint>

namespace prz {

// The four contextual glyph codes of one document byte in the encoding of the
// Persian display fonts; 0 means the letter has no such form.
struct GlyphForms {
    uint8_t initial, isolated, medial, final;
};

// Indexed by the document byte 0x00..0xFF. Constant data.
extern const GlyphForms GlyphFormTable[256];

enum class WordClass : int16_t { Empty = 0, Persian = 1, Latin = 2, Digits = 3 };

// The most document bytes a viewer reads; the rest of a longer file is not shown.
constexpr int32_t MaxDocumentBytes = 31999;
// Longest word the tokenizer returns; its buffer needs one byte more for the NUL.
constexpr int MaxWordLength = 255;
// The shaper's output: a leading blank, up to MaxWordLength codes and a NUL.
constexpr int MaxShapedLength = MaxWordLength + 2;

// Takes the next word of the NUL-terminated `text` from `readPos` on.
//   word    (out)    at least MaxWordLength + 1 bytes; the word and a NUL,
//                    a single blank for an empty line
//   length  (out)    the word's byte count, negated when a line break ended it
//                    (-1 for an empty line)
//   text    (in)     the document
//   readPos (in/out) index of the next byte not yet taken
// Call only while text[readPos] is not NUL.
WordClass nextWord(unsigned char* word, int16_t& length, const unsigned char* text, int32_t& readPos);

// Turns a Persian word (reading order, at most MaxWordLength bytes) into its
// glyph string in display order, left to right, with a blank in front.
//   word (in)   NUL-terminated document bytes
//   out  (out)  at least strlen(word) + 2 bytes
void shapeWord(const unsigned char* word, unsigned char* out);

// The display parameters without "pcfont" or "pcsize", and the Latin font's
// size below the Persian font's.
constexpr int DefaultFontChoice = 1;
constexpr int DefaultFontSize = 24;
constexpr int LatinSizeLess = 4;

// Face name of the Persian display font for a font choice ("pcfont"); the
// choices 1 to FaceCount have a face each (engine/faces.h's rows).
#define PRZ_COUNT_FACE(name) +1
constexpr int FaceCount = 0 PRZ_FACES(PRZ_COUNT_FACE);
#undef PRZ_COUNT_FACE
const char* persianFaceName(int fontChoice);

}  // namespace prz
