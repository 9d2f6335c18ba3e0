// gdi_widths FACE SIZE...: prints, for each size, the advance widths GDI
// gives codes 32 to 255 of FACE, created as the plug-in creates its Persian
// font (height -SIZE), one line per size: "SIZE w32 w33 ... w255".
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: gdi_widths FACE SIZE...\n", stderr);
        return 2;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        HFONT font = CreateFontA(-size, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, argv[1]);
        HGDIOBJ previous = SelectObject(dc, font);
        char name[LF_FACESIZE] = {};
        GetTextFaceA(dc, sizeof name, name);
        if (lstrcmpiA(name, argv[1]) != 0) {
            std::fprintf(stderr, "gdi_widths: %s is not installed (got %s)\n", argv[1], name);
            return 1;
        }
        int widths[224] = {};
        GetCharWidthA(dc, 32, 255, widths);
        std::printf("%d", size);
        for (int w : widths) std::printf(" %d", w);
        std::printf("\n");
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    DeleteDC(dc);
    return 0;
}
