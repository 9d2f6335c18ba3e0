// What przhost reports for the web viewer's tests, which hold the viewer's
// layout and metrics against the DLL's and GDI's (tests/web):
//   - the words the plug-in draws: every TextOutA call of one paint of each
//     window, through the DLL's import table, with the font selected for it;
//   - the device's metrics of faces at a range of sizes, each font made as
//     NPP_New makes it (height -size): GetCharWidthA of 32..255 and
//     GetTextMetricsA.
#pragma once

#include "standin/benchmark.h"
#include "standin/page_window.h"
#include "standin/paths.h"
#include "standin/plugin_fonts.h"

#include <windows.h>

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

// przhost --metrics: one line per face and size, "FACE SIZE ASCENT DESCENT
// HEIGHT EXTERNAL-LEADING WIDTH32 .. WIDTH255", as the device gives them.
inline int metricsMain(const std::vector<std::string>& faces, int first, int last)
{
    HDC dc = GetDC(nullptr);
    SetMapMode(dc, MM_TEXT);
    for (const std::string& face : faces)
        for (int size = first; size <= last; ++size) {
            HFONT font = createPluginFont(size, face);
            HGDIOBJ previous = SelectObject(dc, font);
            int widths[224] = {};
            TEXTMETRICA metrics{};
            GetCharWidthA(dc, 32, 255, widths);
            GetTextMetricsA(dc, &metrics);
            std::printf("%s %d %ld %ld %ld %ld", face.c_str(), size, metrics.tmAscent, metrics.tmDescent,
                        metrics.tmHeight, metrics.tmExternalLeading);
            for (int w : widths) std::printf(" %d", w);
            std::printf("\n");
            SelectObject(dc, previous);
            DeleteObject(font);
        }
    ReleaseDC(nullptr, dc);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace drawn
}  // namespace standin
