// The generated display faces as GDI draws them for the plug-in: each is
// installed under its face name, every code the shaper can produce (and every
// code a Digits word sends) draws a glyph of its own rather than the
// missing-glyph box, and two Persian words drawn through the DLL are exactly
// the glyphs the glyph table gives them (written out here, not shaped), and
// differ.
#include "engine/engine.h"
#include "tests/wine/check.h"
#include "tests/wine/harness.h"
#include "view/page_painter.h"

#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr int FontSize = 24;  // the plug-in's default "pcsize"
constexpr int Width = 400, Height = 120;

// The codes the shaper yields for any Persian word: every word of up to
// three letters meets each contextual form and merge rule (they look one
// letter to each side).
std::set<int> shapedCodes()
{
    std::vector<unsigned char> persian;
    for (int b = 0x80; b <= 0xFF; ++b)
        if (b != 0xA0) persian.push_back(uint8_t(b));
    std::set<int> codes;
    unsigned char word[4] = {}, out[prz::MaxShapedLength];
    const auto shape = [&] {
        prz::shapeWord(word, out);
        for (const unsigned char* c = out; *c; ++c) codes.insert(*c);
    };
    for (unsigned char a : persian) {
        word[0] = a;
        word[1] = 0;
        shape();
        for (unsigned char b : persian) {
            word[1] = b;
            word[2] = 0;
            shape();
            for (unsigned char c : persian) {
                word[2] = c;
                shape();
            }
        }
    }
    return codes;
}

// The font NPP_New makes for a face, in a memory DC of its own.
struct FaceDC {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font;
    HGDIOBJ previous;

    explicit FaceDC(const char* face) : font(prz::createPageFont(-FontSize, face)), previous(SelectObject(dc, font)) {}
    ~FaceDC()
    {
        SelectObject(dc, previous);
        DeleteObject(font);
        DeleteDC(dc);
    }
    std::string faceName() const
    {
        char name[LF_FACESIZE] = "";
        GetTextFaceA(dc, sizeof name, name);
        return name;
    }
};

// A white 32-bit picture of width × height drawn by `draw` into `dc`.
template <class Draw>
standin::Picture drawn(HDC dc, int width, int height, Draw draw)
{
    uint32_t* bits = nullptr;
    HBITMAP bitmap = standin::createPixelBitmap(dc, width, height, &bits);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    draw();
    GdiFlush();
    standin::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(bits, bits + width * height);
    for (uint32_t& px : picture.pixels) px &= 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    return picture;
}

// Every code reaches a glyph of its own: GDI maps it to a glyph, and TextOutA
// of it does not draw what the missing glyph (index 0) draws.
void everyCodeHasAGlyph()
{
    std::set<int> codes = shapedCodes();
    for (int c = 32; c < 128; ++c) codes.insert(c);  // Digits and Empty words go to the Persian font as they stand
    const int mustInk[] = {130, 233, 234, 235, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57};
    for (int choice = 1; choice <= 4; ++choice) {
        const char* face = prz::persianFaceName(choice);
        FaceDC f(face);
        if (!CHECK_EQ(std::string(face), f.faceName(), std::string(face) + " installed under its face name")) continue;
        const int cell = FontSize * 2;
        const standin::Picture missingGlyph = drawn(f.dc, cell, cell, [&] {
            const WORD notdef = 0;
            ExtTextOutW(f.dc, 8, 8, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(&notdef), 1, nullptr);
        });
        const bool boxVisible = harness::pixelsOtherThan(missingGlyph, 0xFFFFFF, RECT{0, 0, cell, cell}) > 0;
        const auto drawsMissingGlyph = [&](int code) {
            const char byte = char(code);
            WORD index = 0;
            GetGlyphIndicesA(f.dc, &byte, 1, &index, GGI_MARK_NONEXISTING_GLYPHS);
            const standin::Picture glyph = drawn(f.dc, cell, cell, [&] { TextOutA(f.dc, 8, 8, &byte, 1); });
            return index == 0xFFFF || index == 0 ||
                   (boxVisible && harness::differingPixels(glyph, missingGlyph, RECT{0, 0, cell, cell}) == 0);
        };
        CHECK(drawsMissingGlyph(1), std::string(face) + ": the check finds code 1, which no face has, missing");
        int failures = 0;
        for (int code : codes)
            if (drawsMissingGlyph(code) && ++failures <= 5)
                CHECK(false, std::string(face) + ": code " + std::to_string(code) + " draws the missing glyph");
        CHECK_EQ(0, failures, std::string(face) + ": codes without a glyph of their own");
        for (int code : mustInk) {
            const char byte = char(code);
            const standin::Picture glyph = drawn(f.dc, cell, cell, [&] { TextOutA(f.dc, 8, 8, &byte, 1); });
            CHECK(harness::pixelsOtherThan(glyph, 0xFFFFFF, RECT{0, 0, cell, cell}) > 0,
                  std::string(face) + ": code " + std::to_string(code) + " has ink");
        }
    }
}

// A one-word document and the glyph codes the plug-in must draw for it, in
// display order (left to right) with the blank in front, as the glyph table
// gives them.
struct Word {
    std::string bytes;
    std::string glyphs;
};
// Seen lam alef meem: blank, meem isolated 119, lam-alef joined 235, seen initial 141.
const Word Salam = {"\xD3\xE4\xC7\xE5", "\x20\x77\xEB\x8D"};
// Keheh teh alef beh: blank, beh isolated 91, alef final 163, teh medial 165, keheh initial 151.
const Word Ketab = {"\xF7\xCA\xC7\xC8", "\x20\x5B\xA3\xA5\x97"};

// What the plug-in should show for a one-word document: the word's glyphs
// in the face, their right end 10 pixels from the window's right edge, at
// y 40.
standin::Picture expectedPage(const char* face, const std::string& glyphs)
{
    FaceDC f(face);
    int width = 0;
    for (unsigned char c : glyphs) {
        INT w = 0;
        GetCharWidthA(f.dc, c, c, &w);
        width += w;
    }
    return drawn(f.dc, Width, Height,
                 [&] { TextOutA(f.dc, Width - width - 10, 40, glyphs.c_str(), int(glyphs.size())); });
}

void wordsThroughTheDll()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    const RECT textArea{21, 21, Width, Height};
    for (int choice = 1; choice <= 4; ++choice) {
        const char* face = prz::persianFaceName(choice);
        harness::OpenInstance open(plugin, Width, Height, {{"pcfont", std::to_string(choice)}});
        std::vector<standin::Picture> pictures;
        for (const Word& word : {Salam, Ketab}) {
            open.deliver("prz-glyphs.prz", word.bytes);
            pictures.push_back(standin::captureClient(open.page.window));
            const std::string what = std::string(face) + ", word " + check::show(word.bytes);
            CHECK(harness::pixelsOtherThan(pictures.back(), 0xFFFFFF, textArea) > 50, what + ": drawn");
            CHECK_EQ(0, harness::differingPixels(expectedPage(face, word.glyphs), pictures.back(), textArea),
                     what + ": pixels that differ from its shaped glyphs in the face");
        }
        CHECK(harness::differingPixels(pictures[0], pictures[1], textArea) > 50,
              std::string(face) + ": the two words look different");
    }
    harness::stopPlugin(plugin);
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv,
                         {
                             {"every code has a glyph", everyCodeHasAGlyph},
                             {"words through the DLL", wordsThroughTheDll},
                         });
}
