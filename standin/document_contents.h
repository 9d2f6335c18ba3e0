// What a file given as a document holds, as far as its bytes tell: a
// document in the plug-in's single-byte encoding, UTF-8 text that wants
// converting first, or data that is no text at all. Plain byte work, no
// platform calls.
#pragma once

#include <string>

namespace standin {

enum class Contents {
    Document,  // anything not below
    Utf8Text,  // valid UTF-8 throughout, with at least one multi-byte sequence
    Binary,    // a NUL (the plug-in's text ends there), or control bytes other
               // than tab, line feed, form feed and carriage return making up
               // more than one byte in sixteen
};

Contents contentsOf(const std::string& bytes);

}  // namespace standin
