// Pagination: the page laid out once across the printable width, then each
// sheet drawn as a band of whole lines.
#include "reader/printing.h"

#include "engine/engine.h"
#include "engine/frame.h"
#include "engine/identity.h"
#include "view/page_painter.h"

#include <algorithm>
#include <vector>

namespace reader {
namespace {

constexpr int ScreenPixelsPerInch = 96;

// The device pixels of `pixels` on a 96-per-inch screen.
int onDevice(int pixels, int devicePerInch)
{
    return MulDiv(pixels, devicePerInch, ScreenPixelsPerInch);
}

}  // namespace

int printDocument(HDC printer, const Document& document, int fontChoice, int fontSize, const std::wstring& title,
                  const wchar_t* output)
{
    const int perInchX = GetDeviceCaps(printer, LOGPIXELSX), perInchY = GetDeviceCaps(printer, LOGPIXELSY);
    const int width = GetDeviceCaps(printer, HORZRES), height = GetDeviceCaps(printer, VERTRES);
    // Half an inch within the printable area, where it leaves room.
    const int marginX = width > 2 * perInchX ? perInchX / 2 : 0, marginY = height > 2 * perInchY ? perInchY / 2 : 0;
    const HFONT persian = prz::createPageFont(-onDevice(fontSize, perInchY), prz::persianFaceName(fontChoice));
    const HFONT latin = prz::createPageFont(-onDevice(fontSize - prz::LatinSizeLess, perInchY), PRZ_LATIN_FACE);

    // The layout's lines run from ScrollStripWidth to RightSlack short of
    // its width: so placed, they fill the width between the margins.
    const int32_t layoutWidth = width - 2 * marginX + prz::ScrollStripWidth + prz::RightSlack;
    std::vector<prz::PageLine> lines(size_t(std::max<int32_t>(document.length, 1)));
    prz::PageLayout layout = {};
    layout.lines = lines.data();
    layout.capacity = int32_t(lines.size());
    layout.lineCount = -1;
    prz::PaintTarget target = {document.text, uint64_t(layoutWidth), 0, persian, latin, -1, &layout};
    // Laid out whole first, drawing nothing (no line's top lies at -1): the
    // line step and the lines tell how many sheets it takes.
    const int32_t lineStep = prz::paintText(printer, target).lineStep;
    const int32_t linesPerSheet = std::max<int32_t>(1, (height - 2 * marginY) / std::max<int32_t>(lineStep, 1));
    const int32_t lineCount = std::max<int32_t>(layout.lineCount, 0);
    const int sheets = std::max(1, int((lineCount + linesPerSheet - 1) / linesPerSheet));

    // Each sheet shows its lines from its top margin down.
    const auto printSheet = [&](int sheet) {
        if (StartPage(printer) <= 0) return false;
        SetViewportOrgEx(printer, marginX - prz::ScrollStripWidth, marginY, nullptr);
        SetBkMode(printer, TRANSPARENT);
        target.scrollOffset = int32_t(prz::FirstLineY + int64_t(sheet) * linesPerSheet * lineStep);
        target.height = uint64_t(linesPerSheet - 1) * uint64_t(lineStep);
        prz::paintText(printer, target);
        return EndPage(printer) > 0;
    };
    DOCINFOW job = {sizeof job, title.c_str(), output, nullptr, 0};
    bool done = false;
    if (StartDocW(printer, &job) > 0) {
        int printed = 0;
        while (printed < sheets && printSheet(printed)) ++printed;
        done = printed == sheets && EndDoc(printer) > 0;
        if (printed < sheets) AbortDoc(printer);
    }
    DeleteObject(persian);
    DeleteObject(latin);
    return done ? sheets : 0;
}

void printWithDialog(HWND owner, const Document& document, int fontChoice, int fontSize)
{
    PRINTDLGW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    if (!PrintDlgW(&dialog)) return;
    const std::wstring title = fileName(document.path);
    const wchar_t* output = (dialog.Flags & PD_PRINTTOFILE) ? L"FILE:" : nullptr;
    if (printDocument(dialog.hDC, document, fontChoice, fontSize, title.empty() ? L"" PRZ_READER_NAME : title,
                      output) == 0)
        MessageBoxW(owner, L"The document could not be printed.", L"" PRZ_READER_NAME, MB_OK | MB_ICONWARNING);
    DeleteDC(dialog.hDC);
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
}

}  // namespace reader
