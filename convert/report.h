// What a conversion tells: every change of the text, once with its count
// and where it first stands, in the words of the converter's messages.
#pragma once

#include "convert/convert.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace prz::convert {

// "U+1F600 GRINNING FACE '😀'"
std::string describe(char32_t c);
// A text as Python writes a string: quoted, what does not print escaped.
std::string quoted(const std::u32string& text);
std::string utf8(const std::u32string& text);

// Every change of one conversion: those found while reading characters
// first, then those found while writing them, each in the order it first
// occurs (as the converter has always told them).
class Report {
public:
    void note(const Change& change);
    ChangeSink sink()
    {
        return {[](void* self, const Change& c) { static_cast<Report*>(self)->note(c); }, this};
    }

    // The messages, one a change.
    std::vector<std::string> messages() const;
    bool unwritable() const { return unwritable_; }

private:
    struct Entry {
        Change change;
        std::u32string written;
        bool hasWritten;
        uint64_t count;
    };
    using Key = std::tuple<int, char32_t, std::u32string, bool>;
    std::map<Key, size_t> index_;
    std::vector<Entry> early_, late_;
    bool unwritable_ = false;
};

}  // namespace prz::convert
