// What przhost reports for the web viewer's tests, which hold the viewer's
// layout and metrics against the DLL's and GDI's (tests/web):
//   - the words the plug-in draws: every TextOutA call of one paint of each
//     window, through the DLL's import table, with the font selected for it;
//   - the device's metrics of faces at a range of sizes, each font made as
//     NPP_New makes it (height -size): GetCharWidthA of 32..255 and
//     GetTextMetricsA, or how far TextOutA's pen moves past each glyph of
//     32..255 within a run.
#pragma once

#include "standin/benchmark.h"
#include "standin/capture.h"
#include "standin/page_window.h"
#include "standin/paths.h"
#include "standin/plugin_fonts.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace standin {
namespace drawn {

struct Call {
    int x, y;
    std::string face;  // the selected font's face name and height
    int height;
    std::string bytes;
};

inline std::vector<Call>* calls = nullptr;  // where TextOutA lands while a paint is recorded
inline decltype(&TextOutA) realTextOutA = nullptr;

inline BOOL WINAPI recordTextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    LOGFONTA font{};
    GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
    if (calls)
        calls->push_back(
            {x, y, font.lfFaceName, int(font.lfHeight), std::string(text, size_t(length < 0 ? 0 : length))});
    return realTextOutA(dc, x, y, text, length);
}

// The TextOutA calls of one paint of each window (InvalidateRect and
// UpdateWindow, as the plug-in asks for its repaints); empty when the module
// does not import TextOutA.
inline std::vector<std::vector<Call>> paintedWords(HMODULE module, const std::vector<HWND>& windows)
{
    std::vector<std::vector<Call>> painted(windows.size());
    void** slot = importSlot(module, "gdi32.dll", "TextOutA");
    if (!slot) return painted;
    realTextOutA = reinterpret_cast<decltype(&TextOutA)>(exchange(slot, reinterpret_cast<void*>(&recordTextOutA)));
    for (size_t i = 0; i < windows.size(); ++i) {
        if (!windows[i]) continue;
        calls = &painted[i];
        InvalidateRect(windows[i], nullptr, TRUE);
        UpdateWindow(windows[i]);
        calls = nullptr;
    }
    exchange(slot, reinterpret_cast<void*>(realTextOutA));
    return painted;
}

// One line per call: "EMBED X Y FACE HEIGHT BYTES-IN-HEX", embeds from 1.
inline bool writeWords(const std::string& path, const std::vector<std::vector<Call>>& painted)
{
    std::FILE* out = _wfopen(widen(path).c_str(), L"wb");
    if (!out) return false;
    for (size_t i = 0; i < painted.size(); ++i)
        for (const Call& c : painted[i]) {
            std::fprintf(out, "%u %d %d %s %d ", unsigned(i + 1), c.x, c.y, c.face.c_str(), c.height);
            for (unsigned char b : c.bytes) std::fprintf(out, "%02x", b);
            std::fprintf(out, "\n");
        }
    return std::fclose(out) == 0;
}

// The rightmost column that TextOutA inks drawing `text` at x 0 on the
// white `pixels` of the DIB selected into `dc`, -1 for none.
inline int rightmostInk(HDC dc, const uint32_t* pixels, int width, int height, const std::string& text)
{
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TextOutA(dc, 0, 0, text.data(), int(text.size()));
    GdiFlush();
    for (int x = width - 1; x >= 0; --x)
        for (int y = 0; y < height; ++y)
            if ((pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF) != 0xFFFFFF) return x;
    return -1;
}

// How far TextOutA's pen moves past each glyph of 32..255 within a run in
// the font selected into `screen`, from the pixels it draws: the right edge
// of the glyph followed by blanks and a reference glyph, less that of the
// blanks and the reference alone (the blanks keep the reference clear of
// the glyph's own ink). GDI renders a glyph as the font's gasp table says:
// Wine's FreeType hints a glyph it draws one bit a pixel in full, advance
// included, where the widths GetCharWidthA reports keep the outline's
// advance rounded, so that some Latin glyphs stand apart from those widths
// at the sizes drawn so.
inline std::vector<int> runAdvances(HDC screen, int cellHeight)
{
    const int width = 8 * cellHeight + 16, height = 2 * cellHeight + 16;
    HDC dc = CreateCompatibleDC(screen);
    uint32_t* pixels = nullptr;
    HBITMAP bitmap = createPixelBitmap(dc, width, height, &pixels);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    HGDIOBJ previousFont = SelectObject(dc, GetCurrentObject(screen, OBJ_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const auto edge = [&](const std::string& text) { return rightmostInk(dc, pixels, width, height, text); };
    std::string reference;
    for (int code = 33; code <= 255 && edge(reference) < 0; ++code) reference.assign(1, char(code));
    const int blank = edge(" " + reference) - edge(reference);
    const std::string padded = std::string(blank > 0 ? size_t(2 * cellHeight / blank + 1) : 0, ' ') + reference;
    const int paddedEdge = edge(padded);
    std::vector<int> advances;
    for (int code = 32; code <= 255; ++code) advances.push_back(edge(char(code) + padded) - paddedEdge);
    SelectObject(dc, previousFont);
    SelectObject(dc, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return advances;
}

// przhost --metrics: one line per face and size, "FACE SIZE ASCENT DESCENT
// HEIGHT EXTERNAL-LEADING WIDTH32 .. WIDTH255", as the device gives them;
// with runAdvances (przhost --run-advances) "FACE SIZE ADVANCE32 ..
// ADVANCE255" instead.
inline int metricsMain(const std::vector<std::string>& faces, int first, int last, bool runAdvances)
{
    HDC dc = GetDC(nullptr);
    SetMapMode(dc, MM_TEXT);
    for (const std::string& face : faces)
        for (int size = first; size <= last; ++size) {
            HFONT font = createPluginFont(size, face);
            HGDIOBJ previous = SelectObject(dc, font);
            std::printf("%s %d", face.c_str(), size);
            if (runAdvances) {
                TEXTMETRICA metrics{};
                GetTextMetricsA(dc, &metrics);
                for (int advance : drawn::runAdvances(dc, metrics.tmHeight)) std::printf(" %d", advance);
            } else {
                int widths[224] = {};
                TEXTMETRICA metrics{};
                GetCharWidthA(dc, 32, 255, widths);
                GetTextMetricsA(dc, &metrics);
                std::printf(" %ld %ld %ld %ld", metrics.tmAscent, metrics.tmDescent, metrics.tmHeight,
                            metrics.tmExternalLeading);
                for (int w : widths) std::printf(" %d", w);
            }
            std::printf("\n");
            SelectObject(dc, previous);
            DeleteObject(font);
        }
    ReleaseDC(nullptr, dc);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace drawn
}  // namespace standin
