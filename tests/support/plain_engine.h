// The tokenizer and the shaper written plainly, step by step as their rules
// read, with no regard for speed. The fuzz body and the benchmark hold the
// engine's tuned nextWord and shapeWord against them: every word, class,
// length, cursor and shaped byte must agree.
#pragma once

#include "engine/engine.h"

namespace prz::plain {

WordClass nextWord(unsigned char* word, int16_t& length, const unsigned char* text, int32_t& readPos);
void shapeWord(const unsigned char* word, unsigned char* out);

}  // namespace prz::plain
