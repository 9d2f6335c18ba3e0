// shapeWord: the worked examples, as word bytes and the codes of `out`, and
// its compiled tables against the plain shaper reading GlyphFormTable.
#include "engine/engine.h"
#include "tests/support/plain_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case {
    std::vector<int> word;
    std::vector<int> out;  // before the NUL, left to right
};

const Case cases[] = {
    {{}, {32}},
    {{0xC8}, {32, 91}},
    {{0xC7, 0xC8}, {32, 91, 90}},
    {{0xC8, 0xC1}, {32, 89, 91}},
    {{0xE4, 0xC7}, {32, 234}},  // lam-alef standing alone
    {{0xE7, 0xC1}, {32, 130}},  // heh with hamza, alone
    {{0xC8, 0xC7, 0xC8}, {32, 91, 163, 133}},
    {{0xC8, 0xE4, 0xC7}, {32, 235, 133}},  // lam-alef joined before
    {{0xC7, 0xE4, 0xC7}, {32, 234, 90}},
    {{0xC7, 0xE7, 0xC1}, {32, 130, 90}},
    {{0xC8, 0xE7, 0xEC}, {32, 233, 133}},  // dammatan merges as hamza
    {{0xCE, 0xC7, 0xE6, 0xE7, 0xC1}, {32, 233, 156, 163, 139}},
    {{0xC8, 0xC8, 0xC8, 0xC8}, {32, 204, 164, 164, 133}},
    {{0xE4, 0xE4, 0xC7, 0xC7}, {32, 90, 235, 154}},
    {{0xC8, 0xC1, 0xC8}, {32, 91, 89, 91}},  // hamza breaks joining
    {{0xE7, 0xC1, 0xC8}, {32, 91, 130}},
    {{0xC8, 0xF0, 0xE7}, {32, 121, 76, 91}},             // vowel sign breaks joining
    {{0xB1, 0xB2, 0xB3}, {32, 51, 50, 49}},              // digits reverse with the word
    {{0xA8, 0xC8, 0xC7, 0xA9}, {32, 40, 163, 133, 41}},  // brackets mirrored by the table
    {{0xE0, 0xE0, 0xE0}, {32, 131, 131, 131}},
    {{0xC3, 0xC8}, {32, 91, 126}},  // alef-hamza joins only the letter before
    {{0xC2, 0xC8}, {32, 91, 242}},  // madda alef has no final form
    {{0xC8, 0xC2}, {32, 242, 91}},
    {{0xE7, 0xC1, 0xC1}, {32, 89, 130}},  // a merged hamza merges once
    {{0xE4, 0xC7, 0xC7}, {32, 90, 234}},
};

std::string hex(const std::vector<int>& codes)
{
    std::string s;
    for (int c : codes) s += std::to_string(c) + ' ';
    return s;
}

TEST(ShapeWord, WorkedExamples)
{
    for (const Case& c : cases) {
        unsigned char word[256] = {};
        for (size_t i = 0; i < c.word.size(); ++i) word[i] = uint8_t(c.word[i]);
        unsigned char out[prz::MaxShapedLength];
        std::memset(out, 0xEE, sizeof out);
        prz::shapeWord(word, out);
        std::vector<int> got;
        for (const unsigned char* p = out; *p; ++p) got.push_back(*p);
        EXPECT_EQ(hex(c.out), hex(got)) << "word " << hex(c.word);
    }
}

TEST(ShapeWord, LongestWordFillsTheDrawBuffer)
{
    unsigned char word[256];
    std::memset(word, 0xC8, 255);
    word[255] = 0;
    unsigned char out[prz::MaxShapedLength + 8];
    std::memset(out, 0xEE, sizeof out);
    prz::shapeWord(word, out);
    EXPECT_EQ(32, out[0]);
    EXPECT_EQ(204, out[1]);    // last beh, final
    EXPECT_EQ(164, out[100]);  // medial
    EXPECT_EQ(133, out[255]);  // first beh, initial
    EXPECT_EQ(0, out[256]);
    EXPECT_EQ(0xEE, out[257]);  // nothing written behind the NUL
}

TEST(ShapeWord, EveryCodeLiesInTheFontRange)
{
    // Every Persian byte alone and in every pair: codes 32..255, no code 0 inside.
    auto check = [](const unsigned char* word, size_t letters) {
        unsigned char out[prz::MaxShapedLength];
        prz::shapeWord(word, out);
        const size_t n = std::strlen(reinterpret_cast<char*>(out));
        ASSERT_TRUE(n == letters + 1 || (letters == 2 && n == 2)) << int(word[0]) << ' ' << int(word[1]);
        for (size_t i = 0; i < n; ++i) ASSERT_GE(out[i], 32);
    };
    for (int a = 0x80; a < 256; ++a) {
        if (a == 0xA0) continue;
        const unsigned char single[2] = {uint8_t(a), 0};
        check(single, 1);
        for (int b = 0x80; b < 256; ++b) {
            if (b == 0xA0) continue;
            const unsigned char pair[3] = {uint8_t(a), uint8_t(b), 0};
            check(pair, 2);
        }
    }
}

// The tables the compiler builds give what the plain shaper, reading
// GlyphFormTable as it stands at run time, gives: every pair of bytes (all
// merges and each byte's contexts on one side), and every byte between
// neighbours that join it or not on either side.
TEST(ShapeWord, CompiledTablesAgreeWithGlyphFormTable)
{
    auto same = [](const unsigned char* word) {
        unsigned char fast[prz::MaxShapedLength], plain[prz::MaxShapedLength];
        prz::shapeWord(word, fast);
        prz::plain::shapeWord(word, plain);
        return std::strcmp(reinterpret_cast<char*>(fast), reinterpret_cast<char*>(plain)) == 0;
    };
    for (int a = 1; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const unsigned char pair[3] = {uint8_t(a), uint8_t(b), 0};
            ASSERT_TRUE(same(pair)) << a << ' ' << b;
        }
    // beh joins both sides, alef only the letter before it, hamza neither.
    const uint8_t neighbours[] = {0xC8, 0xC7, 0xC1};
    for (uint8_t before : neighbours)
        for (int b = 1; b < 256; ++b)
            for (uint8_t after : neighbours) {
                const unsigned char triple[4] = {before, uint8_t(b), after, 0};
                ASSERT_TRUE(same(triple)) << int(before) << ' ' << b << ' ' << int(after);
            }
}

}  // namespace
