// nextWord over whole texts: every word with its bytes, length, class and
// the cursor after it.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using prz::WordClass;

namespace {

// What one call of nextWord should give. The length is negative when a line break ended the word;
// an empty line is a single blank with length -1, and a separator with no word before it gives no
// bytes and length 0.
struct Word {
    std::string bytes;
    int length;
    WordClass wordClass;
    int readPos;  // after the call
};

// The name becomes part of the gtest test name, so it must be unique and hold only letters, digits
// and underscores.
struct Case {
    const char* name;
    std::string text;
    std::vector<Word> words;
};

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list) s += char(b);
    return s;
}

std::string times(int n, char c)
{
    return std::string(size_t(n), c);
}

const WordClass E = WordClass::Empty, P = WordClass::Persian, L = WordClass::Latin, D = WordClass::Digits;

// In "ab\r\ncd" the CR is consumed with "ab", giving length -2 and cursor 3; the LF then stands
// alone as an empty line. "kg" before a Persian byte leaves the cursor at 2, so that byte opens
// the next word. The class follows the last byte: "ab12" is Digits, "ab12 12ab" Latin.
const Case cases[] = {
    {"CrLfGivesEmptyLine", "ab\r\ncd", {{"ab", -2, L, 3}, {" ", -1, E, 4}, {"cd", 2, L, 6}}},
    {"TwoCrs", "\r\r", {{" ", -1, E, 1}, {" ", -1, E, 2}}},
    {"CrLfAlone", "\r\n", {{" ", -1, E, 1}, {" ", -1, E, 2}}},
    {"SeparatorBetweenLineBreaks", bytes({0x0A, 0xA0, 0x0A}), {{" ", -1, E, 1}, {"", 0, E, 2}, {" ", -1, E, 3}}},
    {"SpaceIsLatin",
     "hello world" + bytes({0xA0, 0xA0}) + "x",
     {{"hello world", 11, L, 12}, {"", 0, E, 13}, {"x", 1, L, 14}}},
    {"SpaceAfterPersianIsOwnWord",
     bytes({0xC8, 0xC7, 0x20, 0xC8}),
     {{bytes({0xC8, 0xC7}), 2, P, 2}, {" ", 1, L, 3}, {bytes({0xC8}), 1, P, 4}}},
    {"DigitAfterPersian", bytes({0xC8, 0xC7, '1'}), {{bytes({0xC8, 0xC7}), 2, P, 2}, {"1", 1, D, 3}}},
    {"PersianDigitsStayInWord", bytes({0xB1, 0xB2, 0xC8}), {{bytes({0xB1, 0xB2, 0xC8}), 3, P, 3}}},
    {"ClassOfLastByte", "ab12 12ab", {{"ab12 12ab", 9, L, 9}}},
    {"DigitsClass", "ab12", {{"ab12", 4, D, 4}}},
    {"LatinThenPersianGivesByteBack", "kg" + bytes({0xC8}), {{"kg", 2, L, 2}, {bytes({0xC8}), 1, P, 3}}},
    {"LastWordWithoutBreak", "word", {{"word", 4, L, 4}}},
    {"TabIsLatin", "a\tb", {{"a\tb", 3, L, 3}}},
    // A full word gives the next byte back: no byte is lost.
    {"ThreeHundredBytes", times(300, 'a'), {{times(255, 'a'), 255, L, 255}, {times(45, 'a'), 45, L, 300}}},
    {"FullWordThenDigit", times(255, 'a') + "1", {{times(255, 'a'), 255, L, 255}, {"1", 1, D, 256}}},
    {"FullWordThenLineBreak",
     times(256, 'a') + "\rb",
     {{times(255, 'a'), 255, L, 255}, {"a", -1, L, 257}, {"b", 1, L, 258}}},
    {"FullPersianWordThenLatin",
     times(255, char(0xC8)) + "a",
     {{times(255, char(0xC8)), 255, P, 255}, {"a", 1, L, 256}}},
    {"FullPersianWordThenPersian",
     times(256, char(0xC8)),
     {{times(255, char(0xC8)), 255, P, 255}, {bytes({0xC8}), 1, P, 256}}},
    {"FullWordEndedByLineBreak", times(255, 'a') + "\n", {{times(255, 'a'), -255, L, 256}}},
    {"FullWordEndedBySeparator", times(255, 'a') + bytes({0xA0}), {{times(255, 'a'), 255, L, 256}}},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case; a
// failure then shows the case's name.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Tokenizer : public testing::TestWithParam<Case> {};

TEST_P(Tokenizer, Words)
{
    const Case& c = GetParam();
    const auto* text = reinterpret_cast<const unsigned char*>(c.text.c_str());
    int32_t readPos = 0;
    size_t i = 0;
    // The cursor carries over from call to call, and the NUL behind c_str() ends the loop.
    while (text[readPos] != 0) {
        // Stops the test before c.words is read past its end.
        ASSERT_LT(i, c.words.size()) << "more words than expected at " << readPos;
        unsigned char word[256];
        // A value no case expects, so a call that left the length unset would show.
        int16_t length = 12345;
        const WordClass wordClass = prz::nextWord(word, length, text, readPos);
        const Word& want = c.words[i];
        SCOPED_TRACE(testing::Message() << "word " << i);
        // Reads up to the NUL, so it also checks that a full word of 255 bytes is ended in the
        // last place of the buffer.
        EXPECT_EQ(want.bytes, std::string(reinterpret_cast<char*>(word)));
        EXPECT_EQ(want.length, length);
        EXPECT_EQ(want.wordClass, wordClass);
        EXPECT_EQ(want.readPos, readPos);
        ++i;
    }
    // Catches a text that ran out before all expected words had come.
    EXPECT_EQ(c.words.size(), i);
}

INSTANTIATE_TEST_SUITE_P(Cases, Tokenizer, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
