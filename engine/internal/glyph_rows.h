// Engine-internal: the contextual glyph codes of every document byte, as
// constant expressions, so that GlyphFormTable and the shaper's tables made
// from it are built by the compiler.
//
// The lower half and the punctuation block follow rules; the letters and
// signs from 0xC1 up, and the exceptions among the punctuation, are listed
// one row per byte. Rows stand as the fonts were made, also where they differ
// from usual joining:
//   - 0xC2 and 0xC5 have an isolated code only (no final form);
//   - 0xC9 joins on both sides and shares codes: its initial with 0xCB, its
//     medial with 0xCA, its isolated with 0xD6;
//   - 0xC1 and 0xEC share isolated 89; 0xE9 and 0xEA share all but isolated;
//     0xE7 and 0xF6 share all four;
//   - the vowel signs 0xEB..0xF2 have separate codes and join nothing.
#pragma once

#include "engine/engine.h"

#include <initializer_list>

namespace prz::forms {

struct ListedRow {
    uint8_t byte;
    GlyphForms forms;
};

// clang-format off
inline constexpr ListedRow listedRows[] = {
    // Punctuation 0xA1..0xC0 whose code is not the byte minus 0x80.
    // The bracket pairs are swapped against their ASCII twins.
    //        initial isolated medial final
    {0xA1, {0,  69, 0, 0}},
    {0xA7, {0,  97, 0, 0}},
    {0xA8, {0,  41, 0, 0}},    // ')' : mirrored for right-to-left
    {0xA9, {0,  40, 0, 0}},    // '('
    {0xAE, {0,  47, 0, 0}},
    {0xAF, {0,  38, 0, 0}},
    {0xBC, {0,  62, 0, 0}},    // '>' : mirrored
    {0xBE, {0,  60, 0, 0}},    // '<'
    {0xC0, {0,  42, 0, 0}},

    // Letters and signs that join nothing: isolated code only.
    {0xC1, {0,  89, 0, 0}},    // hamza
    {0xC2, {0, 242, 0, 0}},    // alef with madda above
    {0xC5, {0, 127, 0, 0}},    // alef with hamza below
    {0xDB, {0,  67, 0, 0}},
    {0xDC, {0,  68, 0, 0}},
    {0xDD, {0,  66, 0, 0}},
    {0xDE, {0,  80, 0, 0}},
    {0xDF, {0,  32, 0, 0}},
    {0xEB, {0,  74, 0, 0}},    // fathatan
    {0xEC, {0,  89, 0, 0}},    // dammatan: shares hamza's code
    {0xED, {0,  79, 0, 0}},    // kasratan
    {0xEE, {0,  73, 0, 0}},    // fatha
    {0xEF, {0,  72, 0, 0}},    // damma
    {0xF0, {0,  76, 0, 0}},    // kasra
    {0xF1, {0,  78, 0, 0}},    // shadda
    {0xF2, {0,  32, 0, 0}},    // sukun
    {0xF4, {0,  32, 0, 0}},
    {0xF9, {0,  32, 0, 0}},
    {0xFA, {0,  32, 0, 0}},
    {0xFB, {0,  67, 0, 0}},
    {0xFC, {0,  32, 0, 0}},
    {0xFD, {0,  67, 0, 0}},
    {0xFF, {0,  32, 0, 0}},

    // Letters that join.
    //        initial isolated medial final
    {0xC3, {  0, 126,   0, 198}},  // alef with hamza above
    {0xC4, {  0, 128,   0, 200}},  // waw with hamza above
    {0xC6, {162, 129, 203, 232}},  // yeh with hamza above
    {0xC7, {  0,  90,   0, 163}},  // alef
    {0xC8, {133,  91, 164, 204}},  // beh
    {0xC9, {135, 108, 165, 230}},  // teh marbuta: shares codes with 0xCB, 0xCA, 0xD6
    {0xCA, {134,  92, 165, 205}},  // teh
    {0xCB, {135,  93, 166, 206}},  // theh
    {0xCC, {137,  95, 168, 208}},  // jeem
    {0xCD, {138,  97, 169, 209}},  // hah
    {0xCE, {139,  98, 170, 210}},  // khah
    {0xCF, {  0, 100,   0, 172}},  // dal
    {0xD0, {  0, 101,   0, 173}},  // thal
    {0xD1, {  0, 102,   0, 174}},  // reh
    {0xD2, {  0, 103,   0, 175}},  // zain
    {0xD3, {141, 105, 177, 212}},  // seen
    {0xD4, {142, 106, 178, 213}},  // sheen
    {0xD5, {143, 107, 179, 214}},  // sad
    {0xD6, {144, 108, 180, 215}},  // dad
    {0xD7, {145, 109, 181, 216}},  // tah
    {0xD8, {146, 110, 182, 217}},  // zah
    {0xD9, {147, 111, 183, 218}},  // ain
    {0xDA, {148, 112, 184, 219}},  // ghain
    {0xE0, {131, 131, 131, 131}},  // tatweel: one code in every position
    {0xE1, {149, 113, 185, 220}},  // feh
    {0xE2, {150, 114, 186, 221}},  // qaf
    {0xE3, {152, 116, 188, 223}},  // kaf
    {0xE4, {154, 118, 190, 225}},  // lam
    {0xE5, {155, 119, 191, 226}},  // meem
    {0xE6, {156, 120, 192, 227}},  // noon
    {0xE7, {157, 121, 193, 228}},  // heh
    {0xE8, {  0, 122,   0, 194}},  // waw
    {0xE9, {158, 125, 195, 231}},  // alef maksura
    {0xEA, {158, 123, 195, 231}},  // yeh
    {0xF3, {136,  94, 167, 207}},  // peh
    {0xF5, {140,  99, 171, 211}},  // tcheh
    {0xF6, {157, 121, 193, 228}},  // heh (second code point, forms of 0xE7)
    {0xF7, {151, 115, 187, 222}},  // keheh
    {0xF8, {153, 117, 189, 224}},  // gaf
    {0xFE, {  0, 104,   0, 176}},  // jeh
};
// clang-format on

constexpr GlyphForms formsOf(unsigned byte)
{
    for (const ListedRow& row : listedRows)
        if (row.byte == byte) return row.forms;
    if (byte < 0x20) return {0, 0, 0, 0};                      // control bytes: no glyph
    if (byte < 0x80) return {0, uint8_t(byte), 0, 0};          // ASCII: the byte itself
    if (byte <= 0xA0) return {0, 32, 0, 0};                    // signs shown as a blank
    if (byte <= 0xC0) return {0, uint8_t(byte - 0x80), 0, 0};  // Persian digits and punctuation
    return {0, 0, 0, 0};                                       // every byte above is listed
}

// The table's invariants, which the shaper and the painter rely on.
constexpr bool tableHolds()
{
    for (unsigned b = 0; b < 256; ++b) {
        const GlyphForms f = formsOf(b);
        if ((f.initial != 0) != (f.medial != 0)) return false;
        if (f.medial != 0 && f.final == 0) return false;
        if (f.final != 0 && f.isolated == 0) return false;
        if (b >= 0x80 && f.isolated == 0) return false;
        for (uint8_t code : {f.initial, f.isolated, f.medial, f.final})
            if (code != 0 && (code < 32 || code > 242)) return false;
    }
    return true;
}
static_assert(tableHolds(), "glyph-form table invariants");

}  // namespace prz::forms
