// Pictures of what a window shows: the browser's screenshot and the tests'
// look at the pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top

    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A top-down 32-bit DIB section of width × height for `dc`; its pixels
// (0x00RRGGBB, rows from the top) in *pixels.
HBITMAP createPixelBitmap(HDC dc, int width, int height, uint32_t** pixels);

// The client area of `window` as it stands on the screen, child windows
// included, after every pending paint of the thread has been done.
Picture captureClient(HWND window);

// A 24-bit BMP file; false if it could not be written.
bool writeBmp(const std::string& path, const Picture& picture);

}  // namespace standin
