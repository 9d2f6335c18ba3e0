/*
 * Copies a window's client area into a plain pixel array, and writes such an array out as a BMP
 * file. captureClient lets pending paints finish, blits the window into a DIB section and copies
 * the pixels out before the bitmap is deleted, so the Picture it returns owns its data. writeBmp
 * needs only a Picture, whose top-down rows it turns over for the file.
 */
#include "standin/capture.h"

#include "standin/page_window.h"
#include "standin/paths.h"

#include <cstdio>

namespace standin {

HBITMAP createPixelBitmap(HDC dc, int width, int height, uint32_t** pixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The bitmap owns this pixel memory: the pointer given out dies with DeleteObject.
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    *pixels = static_cast<uint32_t*>(bits);
    return bitmap;
}

Picture captureClient(HWND window)
{
    Picture picture;
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpMessages();
    GdiFlush();
    RECT client{};
    GetClientRect(window, &client);
    picture.width = client.right;
    picture.height = client.bottom;
    // Returns before any GDI object is made, so there is nothing to release.
    if (picture.width <= 0 || picture.height <= 0) return Picture{};

    HDC memory = CreateCompatibleDC(nullptr);
    uint32_t* bits = nullptr;
    HBITMAP bitmap = createPixelBitmap(memory, picture.width, picture.height, &bits);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The window's DC without child clipping reads what the children show as well.
    HDC source = GetDCEx(window, nullptr, DCX_CACHE);
    BitBlt(memory, 0, 0, picture.width, picture.height, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    // GDI may batch the BitBlt; it has to be carried out before the DIB's memory is read directly.
    GdiFlush();
    picture.pixels.assign(bits, bits + size_t(picture.width) * size_t(picture.height));
    // The top byte carries no colour, so it is cleared to let pixels compare as plain 0x00RRGGBB
    // values.
    for (uint32_t& p : picture.pixels) p &= 0xFFFFFF;
    // A bitmap cannot be deleted while it is selected into a DC, so the previous one goes back
    // first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return picture;
}

bool writeBmp(const std::string& path, const Picture& picture)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 + 3 = 18, rounded
    // down to 16.
    const uint32_t rowBytes = (uint32_t(picture.width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * uint32_t(picture.height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + dataBytes;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = picture.width;
    header.biHeight = picture.height;  // bottom-up, as every reader expects
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = dataBytes;

    std::FILE* out = _wfopen(widen(path).c_str(), L"wb");
    if (!out) return false;
    bool written = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&header, sizeof header, 1, out) == 1;
    std::vector<unsigned char> row(rowBytes, 0);
    for (int y = picture.height - 1; written && y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.at(x, y);
            row[size_t(x) * 3] = uint8_t(p);
            row[size_t(x) * 3 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(p >> 16);
        }
        written = std::fwrite(row.data(), 1, rowBytes, out) == rowBytes;
    }
    // fclose comes first so that the file is closed even after a failed write, and a failed final
    // flush counts as a failure too.
    return std::fclose(out) == 0 && written;
}

}  // namespace standin
