// NPP_Print into a 32-bit DIB section standing in for the printer: an
// embedded instance draws the grey frame of its area and nothing else; a
// full-page one leaves the page to the browser.
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

constexpr int Width = 200, Height = 160;
constexpr uint32_t Paper = 0x3366CC;  // neither white nor the frame's grey
constexpr uint32_t Grey = 0x808080;

// The printer's page: a DIB section filled with Paper, with the hollow
// brush selected so that Rectangle leaves the inside alone.
struct PrintedPage {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    uint32_t* pixels = nullptr;
    HGDIOBJ oldBitmap, oldBrush;

    PrintedPage()
    {
        bitmap = standin::createPixelBitmap(dc, Width, Height, &pixels);
        for (int i = 0; i < Width * Height; ++i) pixels[i] = Paper;
        oldBitmap = SelectObject(dc, bitmap);
        oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    }
    ~PrintedPage()
    {
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    uint32_t at(int x, int y) const
    {
        GdiFlush();
        return pixels[y * Width + x] & 0xFFFFFF;
    }
};

struct Printer {
    standin::Plugin plugin;
    standin::Instance instance;
    bool ready =
        harness::startPlugin(plugin) && CHECK_EQ(NPERR_NO_ERROR, standin::newInstance(plugin, instance), "NPP_New");

    ~Printer()
    {
        NPSavedData* saved = nullptr;
        if (ready) standin::destroyInstance(plugin, instance, &saved);
        standin::releaseSaved(saved);
        harness::stopPlugin(plugin);
    }
};

// The frame's pixels are grey, every other pixel is the paper's, and the
// printer's pen is the one selected before.
void checkFrame(const PrintedPage& page, HGDIOBJ penBefore, int x, int y, int w, int h, const std::string& what)
{
    int wrong = 0;
    for (int py = 0; py < Height; ++py)
        for (int px = 0; px < Width; ++px) {
            const bool onFrame = px >= x && px < x + w && py >= y && py < y + h &&
                                 (px == x || px == x + w - 1 || py == y || py == y + h - 1);
            const uint32_t expected = onFrame ? Grey : Paper;
            if (page.at(px, py) != expected && ++wrong <= 3)
                CHECK_EQ(expected, page.at(px, py),
                         what + ": pixel (" + std::to_string(px) + ", " + std::to_string(py) + ")");
        }
    CHECK_EQ(0, wrong, what + ": pixels other than frame and paper");
    CHECK_EQ(penBefore, GetCurrentObject(page.dc, OBJ_PEN), what + ": the earlier pen selected again");
}

// An embedded print record as a browser fills one in on its stack: the
// padding (after `mode`, and on x64 after the window's `type`) holds garbage.
void fillEmbedRecord(NPPrint& print, uint16_t mode, int32_t x, int32_t y, uint32_t width, uint32_t height, int32_t type,
                     HDC dc)
{
    std::memset(&print, 0xA5, sizeof print);
    print.mode = mode;
    NPWindow& area = print.print.embedPrint.window;
    area.window = nullptr;
    area.x = x;
    area.y = y;
    area.width = width;
    area.height = height;
    area.clipRect = NPRect{uint16_t(y), uint16_t(x), uint16_t(uint32_t(y) + height), uint16_t(uint32_t(x) + width)};
    area.type = type;
    print.print.embedPrint.platformPrint = dc;
}

void embeddedFrame()
{
    Printer printer;
    if (!printer.ready) return;
    const struct {
        const char* name;
        uint16_t mode;
        int32_t type;
    } modes[] = {
        {"NP_EMBED", NP_EMBED, 1}, {"mode 7, taken as embedded", 7, 2}, {"window type left unset", NP_EMBED, 0}};
    for (const auto& m : modes) {
        PrintedPage page;
        const HGDIOBJ penBefore = GetCurrentObject(page.dc, OBJ_PEN);
        NPPrint print;
        fillEmbedRecord(print, m.mode, 30, 20, 120, 90, m.type, page.dc);
        printer.plugin.funcs.print(&printer.instance.npp, &print);
        checkFrame(page, penBefore, 30, 20, 120, 90, m.name);
    }
}

// Browsers of interface 0.6 ended the NPWindow after clipRect, so the
// printer's DC stands where later ones keep the window type (on x64 over the
// type and the padding after it).
void embeddedFrameOlderRecord()
{
    Printer printer;
    if (!printer.ready) return;
    PrintedPage page;
    const HGDIOBJ penBefore = GetCurrentObject(page.dc, OBJ_PEN);
    NPPrint print;
    fillEmbedRecord(print, NP_EMBED, 5, 6, 50, 40, 0, nullptr);
    HDC dc = page.dc;
    std::memcpy(&print.print.embedPrint.window.type, &dc, sizeof dc);
    printer.plugin.funcs.print(&printer.instance.npp, &print);
    checkFrame(page, penBefore, 5, 6, 50, 40, "0.6 record");
}

void fullPageLeftToTheBrowser()
{
    Printer printer;
    if (!printer.ready) return;
    PrintedPage page;
    NPPrint print{};
    print.mode = NP_FULL;
    print.print.fullPrint.pluginPrinted = true;
    print.print.fullPrint.printOne = true;
    print.print.fullPrint.platformPrint = page.dc;
    printer.plugin.funcs.print(&printer.instance.npp, &print);
    CHECK_EQ(0, print.print.fullPrint.pluginPrinted, "pluginPrinted false: the browser prints");
    CHECK_EQ(1, print.print.fullPrint.printOne, "printOne untouched");
    int changed = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) changed += page.at(x, y) != Paper;
    CHECK_EQ(0, changed, "nothing drawn");

    printer.plugin.funcs.print(&printer.instance.npp, nullptr);
    NPPrint embedded{};
    embedded.mode = NP_EMBED;
    embedded.print.embedPrint.window = NPWindow{nullptr, 0, 0, 10, 10, NPRect{0, 0, 10, 10}, 1};
    embedded.print.embedPrint.platformPrint = page.dc;
    printer.plugin.funcs.print(nullptr, &embedded);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) changed += page.at(x, y) != Paper;
    CHECK_EQ(0, changed, "no record or no instance: nothing drawn");
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv,
                         {
                             {"embedded: the frame of the area", embeddedFrame},
                             {"embedded, the 0.6 record", embeddedFrameOlderRecord},
                             {"full page: left to the browser", fullPageLeftToTheBrowser},
                         });
}
