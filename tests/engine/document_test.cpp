// A small mixed document (Persian, Latin, ASCII and Persian digits, CR LF)
// through tokenizer and shaper together, as the painter runs them.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using prz::WordClass;

namespace {

std::string readFixture(const char* name)
{
    std::ifstream in(std::string(PRZ_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Word {
    WordClass wordClass;
    int length;
    std::vector<int> drawn;  // shaped codes for Persian words, else the word's bytes
};

TEST(Document, MixedTextShapesWordByWord)
{
    const std::string text = readFixture("mixed.prz");
    ASSERT_EQ(26u, text.size());
    const Word expected[] = {
        {WordClass::Persian, 4, {32, 119, 235, 141}},  // seen lam alef meem: lam-alef joined
        {WordClass::Digits, 7, {'P', 'R', 'Z', ' ', '2', '.', '0'}},
        {WordClass::Persian, -2, {32, 228, 133}},       // beh heh, then CR
        {WordClass::Empty, -1, {' '}},                  // the LF of CR LF: an empty line
        {WordClass::Persian, 4, {32, 53, 55, 51, 49}},  // Persian digits 1375, reversed
        {WordClass::Persian, 2, {32, 234}},             // lam alef standing alone
        {WordClass::Latin, -1, {'.'}},
    };

    const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    int32_t readPos = 0;
    size_t i = 0;
    while (bytes[readPos]) {
        ASSERT_LT(i, std::size(expected));
        unsigned char word[256];
        unsigned char out[prz::MaxShapedLength];
        int16_t length;
        const WordClass wordClass = prz::nextWord(word, length, bytes, readPos);
        const unsigned char* drawn = word;
        if (wordClass == WordClass::Persian) {
            prz::shapeWord(word, out);
            drawn = out;
        }
        EXPECT_EQ(expected[i].wordClass, wordClass) << "word " << i;
        EXPECT_EQ(expected[i].length, length) << "word " << i;
        EXPECT_EQ(expected[i].drawn,
                  std::vector<int>(drawn, drawn + std::char_traits<char>::length(reinterpret_cast<const char*>(drawn))))
            << "word " << i;
        ++i;
    }
    EXPECT_EQ(std::size(expected), i);
    EXPECT_EQ(int32_t(text.size()), readPos);
}

TEST(Document, WordsHoldEveryByteButSeparatorsAndBreaks)
{
    std::string text;  // a long line of mixed words with no separator: cut every 255 bytes
    for (int i = 0; i < 40; ++i) text += "Persian" + std::string("\xD3\xE4\xC7\xE5") + "12 ";
    text += "\r\n\xA0tail";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    std::string kept, expect;
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\xA0') expect += c;
    int32_t readPos = 0;
    while (bytes[readPos]) {
        unsigned char word[256];
        int16_t length;
        prz::nextWord(word, length, bytes, readPos);
        const std::string w(reinterpret_cast<char*>(word));
        ASSERT_LE(w.size(), 255u);
        if (length != -1 || w != " ") kept += w;  // an empty line's blank is not text
    }
    EXPECT_EQ(expect, kept);
}

}  // namespace
