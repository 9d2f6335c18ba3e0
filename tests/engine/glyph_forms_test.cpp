// The glyph-form table: its invariants over all 256 bytes, and the rows the
// shaper and the fonts rely on.
#include "engine/engine.h"

#include <gtest/gtest.h>

namespace prz {
// Both operators stand in namespace prz, where GlyphForms is, so that gtest finds them by
// argument-dependent lookup when EXPECT_EQ compares two rows and prints those that differ.
bool operator==(const GlyphForms& a, const GlyphForms& b)
{
    return a.initial == b.initial && a.isolated == b.isolated && a.medial == b.medial && a.final == b.final;
}
std::ostream& operator<<(std::ostream& os, const GlyphForms& f)
{
    // The casts to int make the codes print as numbers; an 8-bit field would go out as a
    // character.
    return os << '{' << int(f.initial) << ' ' << int(f.isolated) << ' ' << int(f.medial) << ' ' << int(f.final) << '}';
}
}  // namespace prz

using prz::GlyphForms;
using prz::GlyphFormTable;

TEST(GlyphFormTable, InvariantsHoldForEveryByte)
{
    for (int b = 0; b < 256; ++b) {
        const GlyphForms& f = GlyphFormTable[b];
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
        EXPECT_EQ(f.initial != 0, f.medial != 0);
        EXPECT_TRUE(f.medial == 0 || f.final != 0);
        EXPECT_TRUE(f.final == 0 || f.isolated != 0);
        EXPECT_TRUE(b < 0x80 || f.isolated != 0);
        for (int code : {f.initial, f.isolated, f.medial, f.final})
            EXPECT_TRUE(code == 0 || (code >= 32 && code <= 242)) << code;
    }
}

TEST(GlyphFormTable, RuleRows)
{
    for (int b = 0; b < 0x20; ++b) EXPECT_EQ(GlyphFormTable[b].isolated, 0) << b;
    for (int b = 0x20; b < 0x80; ++b) EXPECT_EQ(GlyphFormTable[b].isolated, b) << b;
    for (int b = 0x80; b <= 0xA0; ++b) EXPECT_EQ(GlyphFormTable[b].isolated, 32) << b;
    for (int b = 0xB0; b <= 0xB9; ++b) EXPECT_EQ(GlyphFormTable[b].isolated, b - 0x80) << "Persian digit " << b;
    for (int b = 0x00; b <= 0xC0; ++b) {
        const GlyphForms& f = GlyphFormTable[b];
        // The OR is 0 only when all three joining forms are 0; the isolated form is left out
        // because it joins nothing.
        EXPECT_EQ(f.initial | f.medial | f.final, 0) << "nothing below 0xC1 joins: " << b;
    }
}

TEST(GlyphFormTable, ListedRowsAndQuirks)
{
    // clang-format off
    struct Row { int byte, initial, isolated, medial, final; };
    // Columns follow the field order of GlyphForms. 0xC7, for example, has isolated 90 and final
    // 163 but no initial or medial, so it joins the letter before it and not the one after.
    const Row rows[] = {
        {0xA8, 0, 41, 0, 0},      {0xA9, 0, 40, 0, 0},      // brackets swapped
        {0xBC, 0, 62, 0, 0},      {0xBE, 0, 60, 0, 0},
        {0xC2, 0, 242, 0, 0},     {0xC5, 0, 127, 0, 0},     // isolated only
        {0xC9, 135, 108, 165, 230},                          // four forms, shared codes
        {0xC7, 0, 90, 0, 163},    {0xE4, 154, 118, 190, 225},
        {0xE7, 157, 121, 193, 228}, {0xF6, 157, 121, 193, 228},
        {0xE0, 131, 131, 131, 131}, {0xFE, 0, 104, 0, 176},
        {0xC1, 0, 89, 0, 0},      {0xEC, 0, 89, 0, 0},
    };
    // clang-format on
    for (const Row& r : rows) {
        const GlyphForms& f = GlyphFormTable[r.byte];
        EXPECT_EQ((GlyphForms{uint8_t(r.initial), uint8_t(r.isolated), uint8_t(r.medial), uint8_t(r.final)}), f)
            << "byte 0x" << std::hex << r.byte;
    }
}

TEST(GlyphFormTable, JoiningClasses)
{
    const int bothSides[] = {0xC6, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xD3, 0xD4, 0xD5,
                             0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5,
                             0xE6, 0xE7, 0xE9, 0xEA, 0xF3, 0xF5, 0xF6, 0xF7, 0xF8};
    const int beforeOnly[] = {0xC3, 0xC4, 0xC7, 0xCF, 0xD0, 0xD1, 0xD2, 0xE8, 0xFE};
    // Bytes in neither list stay 0, so the loop over all 256 fails for a joining byte missing here
    // as well as for a listed one that does not join.
    int kind[256] = {};  // 0 joins nothing, 1 joins the letter before only, 2 both sides
    for (int b : bothSides) kind[b] = 2;
    for (int b : beforeOnly) kind[b] = 1;
    for (int b = 0; b < 256; ++b) {
        const GlyphForms& f = GlyphFormTable[b];
        // Medial is asked first: a row with a medial form has a final one too, and the other order
        // would class it as 1.
        const int actual = f.medial ? 2 : f.final ? 1 : 0;
        EXPECT_EQ(kind[b], actual) << "byte 0x" << std::hex << b;
    }
}

TEST(PersianFaceName, ByFontChoice)
{
    EXPECT_STREQ(prz::persianFaceName(1), "Kavandi");
    EXPECT_STREQ(prz::persianFaceName(2), "Moravel");
    EXPECT_STREQ(prz::persianFaceName(3), "Dalvasi");
    EXPECT_STREQ(prz::persianFaceName(4), "Sebandar");
    // Numbers outside 1 to 4, negative ones and both 16-bit limits included, fall back to the
    // first face.
    for (int other : {0, 5, -1, 32767, -32768}) EXPECT_STREQ(prz::persianFaceName(other), "Kavandi") << other;
}
