// The benchmark's document: 31999 bytes of Persian-like text in the document
// encoding, the same every run, and the same text as Unicode for the
// programs we compare with.
#pragma once

#include "engine/engine.h"

#include <string>
#include <vector>

namespace standin {

constexpr size_t DocumentBytes = size_t(prz::MaxDocumentBytes);  // the most a document holds

// Persian words with 0xA0 between them, Latin words, ASCII and Persian
// digits, punctuation, CR LF line ends and some empty lines.
std::string benchmarkDocument();

// The densest realistic document: Persian words with a blank (0x20) between
// them, as text typed with ordinary spaces is, so that every blank is a word
// of its own.
std::string denseDocument();

// The document as Unicode, one string per line (line breaks dropped, the
// word separator as a space).
std::vector<std::u32string> unicodeLines(const std::string& document);

}  // namespace standin
