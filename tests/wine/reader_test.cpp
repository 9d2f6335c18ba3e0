// PRZ Reader under Wine, its windows made in this process as the program
// makes them and driven as a user drives them: the page shows what the
// plug-in draws; every key and the wheel scroll it by the plug-in's steps,
// down to the last line; the face and size from the menu are remembered;
// recent files, dropped files, Persian file names, files that cannot be
// read; the status line's warnings; Copy and Save as UTF-8 against this
// tree's converter; a print to a file printer read back page by page; the
// program started through the command interpreter, which gets control back
// at once while the window stays.
#include "engine/engine.h"
#include "engine/frame.h"
#include "engine/identity.h"
#include "engine/page_layout.h"
#include "reader/menus.h"
#include "reader/printing.h"
#include "reader/reader_window.h"
#include "reader/settings.h"
#include "reader/text_export.h"
#include "standin/paths.h"
#include "tests/wine/check.h"
#include "tests/wine/harness.h"
#include "view/page_painter.h"

#include <windows.h>

#include <shlobj.h>
#include <winspool.h>

#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t White = 0xFFFFFF;
const wchar_t SettingsKey[] = L"Software\\" PRZ_PRODUCT_NAME "\\" PRZ_READER_NAME;

std::wstring tempFolder()
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"prz-reader-test\\";
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

// A file of these bytes in the test's folder (`name` may hold a folder of its own); its path.
std::wstring writeDocument(const std::wstring& name, const std::string& bytes)
{
    const std::wstring path = tempFolder() + name;
    const size_t slash = name.find(L'\\');
    if (slash != std::wstring::npos) CreateDirectoryW((tempFolder() + name.substr(0, slash)).c_str(), nullptr);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    CHECK(file != INVALID_HANDLE_VALUE && WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
              written == bytes.size(),
          "wrote " + standin::utf8(path));
    CloseHandle(file);
    return path;
}

// Numbered lines of Persian words, digits and a Latin word: long enough to scroll and to print on several sheets.
std::string numberedLines(int lines)
{
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += "\xD3\xD7\xD1 " + std::to_string(i) + " \xC8\xD1\xC7\xED PRZ \xE3\xCA\xE6 \xF7\xCA\xC7\xC8\r\n";
    return text;
}

// A paragraph of mixed text that wraps, and a line of its own.
const std::string Mixed =
    "\xD3\xE4\xC7\xE5 PRZ \xC8\xD3\xE3 1996 \xD3\xE4\xC7\xE5 \xC8\xD3\xE3 \xF7\xCA\xC7\xC8 \xE6\xE8 "
    "\xD3\xE4\xC7\xE5 Latin words \xC8\xD3\xE3 \xF7\xCA\xC7\xC8 \xE6\xE8 \xD3\xE4\xC7\xE5\n\xF7\xCA\xC7\xC8 \xE6\xE8";

void forgetSettings()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey);
}

std::wstring textOf(HWND window)
{
    wchar_t text[1024] = L"";
    GetWindowTextW(window, text, int(std::size(text)));
    return text;
}

// A reader window on a document, closed when it goes out of scope.
struct Reader {
    HWND frame;
    reader::ReaderWindow* window;

    explicit Reader(const std::wstring& path) : frame(reader::openWindow(path)), window(reader::readerOf(frame))
    {
        CHECK(window != nullptr, "a reader window for " + standin::utf8(path));
        standin::pumpMessages();
    }
    ~Reader()
    {
        if (IsWindow(frame)) DestroyWindow(frame);
        standin::pumpMessages();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    void command(UINT id) const
    {
        SendMessageW(frame, WM_COMMAND, id, 0);
        standin::pumpMessages();
    }
    // The window focused as the system focuses it on activation; asked at
    // once, since another program's window on the shared display may take
    // the activation away at any moment.
    HWND focused() const
    {
        SetFocus(frame);
        return GetFocus();
    }
    SIZE pageSize() const
    {
        RECT client;
        GetClientRect(window->page, &client);
        return {client.right, client.bottom};
    }
};

void showsWhatThePluginDraws()
{
    forgetSettings();
    const std::wstring path = writeDocument(L"mixed.prz", Mixed);
    Reader open(path);
    if (!open.window) return;
    CHECK_EQ(std::wstring(L"mixed.prz - " PRZ_READER_NAME), textOf(open.frame), "the window's title");
    CHECK_EQ(std::wstring(L"mixed.prz"), textOf(open.window->status), "the status line: the file's name");
    CHECK(open.focused() == open.window->page, "the page takes the keyboard's focus");
    const SIZE page = open.pageSize();
    const standin::Picture shown = standin::captureClient(open.window->page);

    // The plug-in in a window as wide and a row of buttons taller: below
    // its buttons the same pixels, ButtonRowHeight lower.
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    standin::Picture drawn;
    {
        harness::OpenInstance instance(plugin, page.cx, page.cy + prz::ButtonRowHeight);
        instance.deliver("mixed.prz", Mixed);
        drawn = standin::captureClient(instance.page.window);
    }
    harness::stopPlugin(plugin);
    const int across = page.cx - prz::ScrollStripWidth, down = page.cy - prz::ButtonRowHeight;
    const standin::Picture ours = harness::part(shown, prz::ScrollStripWidth, prz::ButtonRowHeight, across, down);
    const standin::Picture theirs = harness::part(drawn, prz::ScrollStripWidth, 2 * prz::ButtonRowHeight, across, down);
    CHECK(harness::pixelsOtherThan(ours, White, RECT{0, 0, across, down}) > 500, "the document is drawn");
    CHECK_EQ(0, harness::differingPixels(ours, theirs, RECT{0, 0, across, down}),
             "pixels that differ from the plug-in's below its buttons");
}

void keysAndWheel()
{
    forgetSettings();
    Reader open(writeDocument(L"numbered.prz", numberedLines(60)));
    if (!open.window) return;
    reader::ReaderWindow& w = *open.window;
    const int32_t step = w.lineStep, bottom = reader::scrollLimit(w);
    CHECK_EQ(harness::lineStep(harness::Faces[0], prz::DefaultFontSize), step, "the line step of the default face");
    CHECK(bottom > 20 * step, "60 lines reach far below the page: " + std::to_string(bottom));
    const HWND focus = open.focused();
    const auto scrollBar = [&] { return GetScrollPos(w.scrollBar, SB_CTL); };

    const struct {
        const char* key;
        UINT code;
        int32_t offset;  // in line steps; -1 the bottom
    } keys[] = {
        {"Down", VK_DOWN, 1},   {"Down", VK_DOWN, 2},        {"Up", VK_UP, 1},    {"Page Down", VK_NEXT, 5},
        {"Space", VK_SPACE, 9}, {"Page Up", VK_PRIOR, 5},    {"End", VK_END, -1}, {"Down at the end", VK_DOWN, -1},
        {"Home", VK_HOME, 0},   {"Up at the top", VK_UP, 0},
    };
    for (const auto& k : keys) {
        SendMessageW(focus, WM_KEYDOWN, k.code, 0);
        standin::pumpMessages();
        CHECK_EQ(k.offset < 0 ? bottom : k.offset * step, w.scrollOffset, std::string(k.key) + ": the offset");
    }
    SendMessageW(focus, WM_KEYDOWN, VK_END, 0);
    CHECK_EQ(prz::ScrollRange, scrollBar(), "End: the bar at its end");
    const SIZE page = open.pageSize();
    const standin::Picture end = standin::captureClient(w.page);
    CHECK(harness::pixelsOtherThan(end, White, RECT{prz::ScrollStripWidth, page.cy - 2 * step, page.cx, page.cy}) > 50,
          "End: the last line stands at the page's foot");
    SendMessageW(focus, WM_KEYDOWN, VK_HOME, 0);
    CHECK_EQ(0, scrollBar(), "Home: the bar at its top");

    // The wheel, on the page with the focus or on the frame under the pointer.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const int32_t notch = int32_t(lines) * step;
    SendMessageW(focus, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
    CHECK_EQ(notch, w.scrollOffset, "a notch of the wheel toward the user");
    SendMessageW(open.frame, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA / 2)), 0);
    CHECK_EQ(notch, w.scrollOffset, "half a notch, on the frame: nothing yet");
    SendMessageW(open.frame, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA / 2)), 0);
    CHECK_EQ(2 * notch, w.scrollOffset, "the other half");
    SendMessageW(focus, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(3 * WHEEL_DELTA)), 0);
    CHECK_EQ(0, w.scrollOffset, "three notches away from the user, held at the top");

    // The scroll bar's own arrows and thumb, as the plug-in's.
    SendMessageW(w.page, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50), LPARAM(w.scrollBar));
    CHECK_EQ(int32_t(50 / double(prz::ScrollRange) * bottom), w.scrollOffset, "the thumb at half way");
}

void faceAndSizeRemembered()
{
    forgetSettings();
    const std::wstring path = writeDocument(L"mixed.prz", Mixed);
    {
        Reader open(path);
        if (!open.window) return;
        open.command(reader::FaceCommand + 2);
        const size_t forty = size_t(std::find(std::begin(reader::MenuSizes), std::end(reader::MenuSizes), 40) -
                                    std::begin(reader::MenuSizes));
        open.command(reader::SizeCommand + UINT(forty));
        CHECK_EQ(2, open.window->fontChoice, "View, Face, 2");
        CHECK_EQ(40, open.window->fontSize, "View, Size, 40");
        CHECK_EQ(harness::lineStep(harness::Faces[1], 40), open.window->lineStep, "drawn in that face and size");
    }
    Reader next(path);
    if (!next.window) return;
    CHECK_EQ(2, next.window->fontChoice, "a new window: the face chosen last");
    CHECK_EQ(40, next.window->fontSize, "a new window: the size chosen last");
    forgetSettings();
}

// An HDROP as the shell makes it for dropped files.
HDROP dropOf(const std::vector<std::wstring>& paths)
{
    std::wstring list;
    for (const std::wstring& p : paths) list += p + L'\0';
    list += L'\0';
    const HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::copy(list.begin(), list.end(), reinterpret_cast<wchar_t*>(drop + 1));
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

void recentAndDroppedFiles()
{
    forgetSettings();
    const std::wstring a = writeDocument(L"a.prz", "\xD3\xD7\xD1"), b = writeDocument(L"b.prz", Mixed),
                       c = writeDocument(L"c.prz", numberedLines(3));
    Reader open(a);
    if (!open.window) return;
    CHECK(reader::openDocument(*open.window, b), "opens another document in the window");
    CHECK(reader::recentFiles() == std::vector<std::wstring>({b, a}), "the recent files, the last first");
    open.command(reader::RecentCommand + 1);
    CHECK_EQ(standin::utf8(a), standin::utf8(open.window->document.path),
             "File, Recent Files, 2: the document opened before");
    CHECK_EQ(0, open.window->scrollOffset, "shown from its top");

    const int before = reader::openWindows();
    SendMessageW(open.frame, WM_DROPFILES, WPARAM(dropOf({b, c})), 0);
    standin::pumpMessages();
    CHECK_EQ(standin::utf8(b), standin::utf8(open.window->document.path),
             "the first file dropped, shown in the window");
    CHECK_EQ(before + 1, reader::openWindows(), "the second in a window of its own");
    const HWND second = FindWindowW(L"PrzReaderFrame", L"c.prz - " PRZ_READER_NAME);
    CHECK(second != nullptr, "a window on c.prz");
    if (second) SendMessageW(second, WM_COMMAND, reader::CloseCommand, 0);
    CHECK_EQ(before, reader::openWindows(), "File, Close closes that window alone");
    CHECK(IsWindow(open.frame), "and the first stays");
    forgetSettings();
}

void namesAndFailures()
{
    // A Persian name in a Persian folder, as a user names them.
    const std::wstring name = standin::widen("\xDB\x8C\xD8\xA7\xD8\xAF\xD8\xAF\xD8\xA7\xD8\xB4\xD8\xAA.prz");
    const std::wstring path = writeDocument(standin::widen("\xD9\xBE\xD9\x88\xD8\xB4\xD9\x87") + L"\\" + name, Mixed);
    {
        Reader open(path);
        if (!open.window) return;
        CHECK_EQ(standin::utf8(name + L" - " PRZ_READER_NAME), standin::utf8(textOf(open.frame)),
                 "a Persian name in the title");
        CHECK_EQ(int32_t(Mixed.size()), open.window->document.length, "its document read");

        // A folder is no document: said so, and the window keeps its own.
        const harness::Box box = harness::closeBoxDuring([&] { reader::openDocument(*open.window, tempFolder()); });
        CHECK(box.seen, "a message box for a folder");
        CHECK_EQ(std::string(PRZ_READER_NAME), box.caption, "its caption");
        CHECK(box.text.find("Cannot open") == 0, "it says what failed: " + box.text);
        CHECK_EQ(standin::utf8(path), standin::utf8(open.window->document.path), "the window keeps its document");
    }

    // Longer than a document can be: its first 31999 bytes, and a warning;
    // UTF-8 text and binary data shown as the plug-in shows them, with theirs.
    Reader open(writeDocument(L"long.prz", numberedLines(1200)));
    if (!open.window) return;
    CHECK_EQ(prz::MaxDocumentBytes, open.window->document.length, "the bytes a document holds");
    const struct {
        const wchar_t* name;
        std::string bytes;
        const char* warning;
    } warned[] = {
        {L"long.prz", numberedLines(1200), "too long: only its first 31999 of "},
        {L"utf8.prz", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 PRZ\n", "looks like UTF-8 text"},
        {L"binary.prz", std::string("\xC8\xE6\0\x01\x02", 5), "looks like binary data"},
    };
    for (const auto& w : warned) {
        CHECK(reader::openDocument(*open.window, writeDocument(w.name, w.bytes)), "opens " + standin::utf8(w.name));
        const std::string status = standin::utf8(textOf(open.window->status));
        CHECK(status.find(standin::utf8(w.name)) == 0 && status.find(w.warning) != std::string::npos,
              "the status line names the file and warns: " + status);
    }
}

// This tree's prz-convert, a Unix path (the program's second argument).
std::string converter;

// What prz-convert --to-utf8 --replace writes for the file (an ASCII path);
// its warnings of bytes that will not convert back are not this test's.
std::string convertersText(const std::wstring& document)
{
    const std::string out = standin::utf8(tempFolder()) + "converted.txt";
    DeleteFileA(out.c_str());
    harness::runUnixCommand(harness::shellQuoted(converter) + " --to-utf8 --replace " +
                            harness::shellQuoted(harness::unixPath(standin::utf8(document))) + " " +
                            harness::shellQuoted(harness::unixPath(out)) + " 2>/dev/null");
    return harness::readFile(out);
}

// Copy and Save as UTF-8 give the converter's text of the shown document:
// a byte that stands for nothing as U+FFFD, numbers in reading order, the
// line ends as they are. The save never replaces the document itself, and
// a save that cannot be made leaves the file that was there.
void copyAndSaveTheText()
{
    const std::string bytes = Mixed + "\r\n\xB1\xB3\xB9\xB6 \xDC\xC8\xD3\xE3 12 ab\r\n" + numberedLines(3);
    const std::wstring path = writeDocument(L"copied.prz", bytes);
    const std::string expected = convertersText(path);
    CHECK(expected.size() > bytes.size() && expected.find("\xEF\xBF\xBD") != std::string::npos,
          "the converter's text, with a U+FFFD: " + check::show(expected));
    Reader open(path);
    if (!open.window) return;
    open.command(reader::SelectAllCommand);
    CHECK(open.window->allSelected, "Edit, Select All: the whole document selected");
    const standin::Picture selected = standin::captureClient(open.window->page);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);  // 0x00BBGGRR; a picture's pixels are 0x00RRGGBB
    CHECK_EQ(uint32_t(GetRValue(highlight)) << 16 | uint32_t(GetGValue(highlight)) << 8 | GetBValue(highlight),
             selected.at(open.pageSize().cx - 2, open.pageSize().cy - 2), "shown on the highlight's colour");
    open.command(reader::CopyCommand);
    CHECK(standin::utf8(harness::clipboardText()) == expected,
          "Edit, Copy: the clipboard holds the converter's text: " +
              check::show(standin::utf8(harness::clipboardText())));

    const std::wstring saved = tempFolder() + L"saved.txt";
    writeDocument(L"saved.txt", "what was there");
    std::wstring error;
    CHECK(reader::saveUtf8(open.window->document, saved, error), "saved: " + standin::utf8(error));
    CHECK(harness::readFile(standin::utf8(saved)) == expected, "the saved file holds the converter's text, as UTF-8");
    CHECK(!reader::saveUtf8(open.window->document, path, error) && error.find(L"document itself") != std::wstring::npos,
          "not onto the document itself: " + standin::utf8(error));
    CHECK_EQ(bytes, harness::readFile(standin::utf8(path)), "which stays as it was");
    CHECK(!reader::saveUtf8(open.window->document, tempFolder() + L"no-such-folder\\saved.txt", error),
          "not into a folder that is not there");
}

// A PostScript printer that prints into a file, as Wine's PostScript
// driver makes one from a printer description of our own.
const char PrinterDescription[] =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n*PCFileName: \"PRZTEST.PPD\"\n*Manufacturer: \"PRZ Plugin Project\"\n"
    "*Product: \"(PRZ Test Printer)\"\n*ModelName: \"PRZ Test Printer\"\n*ShortNickName: \"PRZ Test Printer\"\n"
    "*NickName: \"PRZ Test Printer\"\n*PSVersion: \"(3010) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n*TTRasterizer: Type42\n*DefaultResolution: 300dpi\n"
    "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"18 18 577 824\"\n"
    "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n";
const wchar_t PrinterName[] = L"PRZ Test File Printer";
const wchar_t DriverName[] = L"Wine PostScript Driver";

HDC filePrinter()
{
    wchar_t folder[MAX_PATH] = L"";
    DWORD needed = 0;
    GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder, &needed);
    const std::wstring description = std::wstring(folder) + L"\\prz-test.ppd";
    const HANDLE file = CreateFileW(description.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, PrinterDescription, DWORD(sizeof PrinterDescription - 1), &written, nullptr);
    CloseHandle(file);
    DRIVER_INFO_3W driver = {};
    driver.cVersion = 3;
    driver.pName = const_cast<wchar_t*>(DriverName);
    driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
    driver.pDataFile = const_cast<wchar_t*>(L"prz-test.ppd");
    driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
    AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver));
    PRINTER_INFO_2W printer = {};
    printer.pPrinterName = const_cast<wchar_t*>(PrinterName);
    printer.pPortName = const_cast<wchar_t*>(L"FILE:");
    printer.pDriverName = const_cast<wchar_t*>(DriverName);
    printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
    printer.pDatatype = const_cast<wchar_t*>(L"RAW");
    if (HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer))) ClosePrinter(added);
    return CreateDCW(L"WINSPOOL", PrinterName, nullptr, nullptr);
}

// A page of the PostScript the driver wrote: the glyphs shown, in order,
// each with its font, and the baselines' heights.
struct PrintedPage {
    std::vector<std::pair<std::string, std::string>> glyphs;  // font, glyph name
    std::vector<int> baselines;                               // device y of each moveto
};

std::vector<PrintedPage> readPostScript(const std::string& text)
{
    std::vector<PrintedPage> pages;
    std::istringstream lines(text);
    std::string font, pending;
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 8, "%%Page: ") == 0) pages.emplace_back();
        if (pages.empty()) continue;
        std::istringstream words(line);
        std::string first, second, third;
        words >> first >> second >> third;
        if (second == "findfont" && third.empty()) pending = first.substr(1);
        if (line == "makefont setfont") font = pending;
        if (second == "glyphshow") pages.back().glyphs.push_back({font, first.substr(1)});
        if (third == "moveto") pages.back().baselines.push_back(std::atoi(second.c_str()));
    }
    return pages;
}

// The glyph indices the face gives these codes.
std::vector<WORD> glyphIndices(HDC dc, const char* face, const std::string& codes)
{
    const HFONT font = prz::createPageFont(-24, face);
    const HGDIOBJ previous = SelectObject(dc, font);
    std::vector<WORD> indices(codes.size());
    GetGlyphIndicesA(dc, codes.data(), int(codes.size()), indices.data(), 0);
    SelectObject(dc, previous);
    DeleteObject(font);
    return indices;
}

void printsEverySheet()
{
    const HDC printer = filePrinter();
    if (!CHECK(printer != nullptr, "a device context for the file printer")) return;
    const std::string bytes = numberedLines(300);
    reader::Document* document = new reader::Document{};
    std::wstring error;
    CHECK(reader::loadDocument(writeDocument(L"print.prz", bytes), *document, error),
          "the document: " + standin::utf8(error));
    const std::wstring output = tempFolder() + L"printed.ps";
    DeleteFileW(output.c_str());
    const int sheets = reader::printDocument(printer, *document, 1, prz::DefaultFontSize, L"print.prz", output.c_str());
    const int height = GetDeviceCaps(printer, VERTRES);
    DeleteDC(printer);
    CHECK(sheets > 3, "300 lines take several sheets: " + std::to_string(sheets));

    const std::vector<PrintedPage> pages = readPostScript(harness::readFile(standin::utf8(output)));
    CHECK_EQ(size_t(sheets), pages.size(), "the pages in the file");
    // Every word of the layout once, in its order, each page a run of them.
    std::string persian, latin;
    prz::PageMeasures measures = {};
    measures.lineStep = 10;
    measures.windowWidth = 1000;
    prz::layOutPage(document->text, measures, nullptr, [&](const prz::PlacedWord& word) {
        (word.font == prz::WordFont::Persian ? persian : latin)
            .append(reinterpret_cast<const char*>(word.bytes), size_t(word.length));
    });
    HDC screen = GetDC(nullptr);
    std::vector<std::string> expected;
    for (WORD index : glyphIndices(screen, harness::Faces[0], persian)) {
        char name[8];
        std::snprintf(name, sizeof name, "g%04x", index);
        expected.push_back(name);
    }
    ReleaseDC(nullptr, screen);
    std::vector<std::string> printed;
    size_t latinGlyphs = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const PrintedPage& p = pages[i];
        const std::string sheet = "sheet " + std::to_string(i + 1);
        CHECK(!p.glyphs.empty(), sheet + ": holds text");
        for (const auto& glyph : p.glyphs)
            if (glyph.first == harness::Faces[0])
                printed.push_back(glyph.second);
            else
                ++latinGlyphs;
        for (int y : p.baselines)
            if (!CHECK(y > 0 && y < height, sheet + ": a line on the sheet, at " + std::to_string(y))) break;
    }
    CHECK_EQ(expected.size(), printed.size(), "the Persian face's glyphs, on all sheets together");
    CHECK(expected == printed, "the same glyphs in the layout's order: nothing lost, nothing twice");
    CHECK_EQ(latin.size(), latinGlyphs, "the Latin font's glyphs");
    delete document;
}

// Started as the plug-in's first button starts the standalone viewer,
// through the command interpreter: it returns, and the window stays.
void commandInterpreterGetsControlBack()
{
    std::string program = harness::pluginPath;
    program.erase(program.find_last_of('\\') + 1);
    program += PRZ_READER_FILENAME;
    const std::wstring path = writeDocument(L"handed.prz", Mixed);
    const std::string command = "\"" + program + "\" " + standin::utf8(path);
    harness::failIfItHangs("the command interpreter running " + command, 60, [&] { std::system(command.c_str()); });
    const HWND window = FindWindowW(L"PrzReaderFrame", L"handed.prz - " PRZ_READER_NAME);
    if (!CHECK(window != nullptr, "the window stays, on the document")) return;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    CHECK(processId != GetCurrentProcessId(), "in a process of its own");
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    PostMessageW(window, WM_CLOSE, 0, 0);
    CHECK_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 30000), "it ends when its window closes");
    CloseHandle(process);
}

}  // namespace

int main(int argc, char** argv)
{
    converter = argc > 2 ? argv[2] : "";
    return harness::main(argc, argv,
                         {
                             {"shows what the plug-in draws", showsWhatThePluginDraws},
                             {"every key and the wheel", keysAndWheel},
                             {"the face and size remembered", faceAndSizeRemembered},
                             {"recent and dropped files", recentAndDroppedFiles},
                             {"names and failures", namesAndFailures},
                             {"copy and save the text", copyAndSaveTheText},
                             {"prints every sheet", printsEverySheet},
                             {"the command interpreter gets control back", commandInterpreterGetsControlBack},
                         });
}
