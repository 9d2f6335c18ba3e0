// The frame and the page: the window procedures, the menu's commands, the
// keys and the wheel.
#include "reader/reader_window.h"

#include "engine/engine.h"
#include "engine/frame.h"
#include "engine/identity.h"
#include "reader/menus.h"
#include "reader/printing.h"
#include "reader/scroll_keys.h"
#include "reader/settings.h"
#include "reader/text_export.h"
#include "view/page_painter.h"
#include "view/scroll_steps.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace reader {
namespace {

// Runs the reader's windows: a frame whose children are the page and a status line, with a scroll
// bar inside the page. openWindow allocates one ReaderWindow record, which both window procedures
// reach through the window's user data and which frameProc deletes on WM_NCDESTROY. Menu picks and
// shortcuts alike arrive as WM_COMMAND and go to runCommand; keys, wheel and scroll bar end in
// scroll. Changes to the text, face or offset only invalidate the page, and paintPage then draws
// it, stores the measured line step and height, and corrects the offset. All windows share the
// window count and the accelerator table.
constexpr wchar_t FrameClass[] = L"PrzReaderFrame";
constexpr wchar_t PageClass[] = L"PrzReaderPage";
// The empty wide literal makes the joined literal wide even where the macro has no prefix.
constexpr wchar_t ProgramName[] = L"" PRZ_READER_NAME;
constexpr int FrameWidth = 760, FrameHeight = 600;

// Raised by openWindow once a frame exists, lowered by frameProc on WM_NCDESTROY.
int windowCount = 0;
HACCEL shortcuts = nullptr;

// Null until the record is stored: for the frame at WM_NCCREATE, for the page after its creation.
// Use it only on windows of the two classes here; readerOf checks that first.
ReaderWindow* recordOf(HWND window)
{
    return reinterpret_cast<ReaderWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void showError(HWND owner, const std::wstring& text)
{
    MessageBoxW(owner, text.c_str(), ProgramName, MB_OK | MB_ICONWARNING);
}

void showNames(ReaderWindow& window)
{
    const std::wstring title =
        window.document.path.empty() ? ProgramName : fileName(window.document.path) + L" - " + ProgramName;
    SetWindowTextW(window.frame, title.c_str());
    SetWindowTextW(window.status, describeDocument(window.document).c_str());
}

void makeFonts(ReaderWindow& window)
{
    // A new record holds null fonts, so the first call deletes nothing; later calls release the
    // old pair before replacing it.
    if (window.persianFont) DeleteObject(window.persianFont);
    if (window.latinFont) DeleteObject(window.latinFont);
    window.persianFont = prz::createPageFont(-window.fontSize, prz::persianFaceName(window.fontChoice));
    // Negative like the height above, which asks for a character height rather than a cell height:
    // it equals -(fontSize - LatinSizeLess).
    window.latinFont = prz::createPageFont(prz::LatinSizeLess - window.fontSize, PRZ_LATIN_FACE);
}

// The kept layout made for the present text, with room for its lines (a
// document of n bytes has at most n), laid out afresh by the next paint.
void renewLayout(ReaderWindow& window)
{
    // assign may move the storage, so the layout's pointer and capacity must be set again after
    // it.
    window.lines.assign(size_t(std::max<int32_t>(window.document.length, 1)), prz::PageLine{});
    window.layout.lines = window.lines.data();
    window.layout.capacity = int32_t(window.lines.size());
    // A negative count marks a layout not yet made; scrollLimit relies on this to tell it from one
    // with no lines.
    window.layout.lineCount = -1;
}

// The page's scroll bar at the offset's place, the offset held to the bottom.
void placeBar(ReaderWindow& window)
{
    const prz::ScrollPlace place =
        prz::scrollPlace(window.scrollOffset, window.lineStep, scrollLimit(window), SB_ENDSCROLL, 0);
    if (place.offset != window.scrollOffset) {
        window.scrollOffset = place.offset;
        // During a paint, BeginPaint has already validated the page, so this brings a further
        // paint at the corrected offset.
        InvalidateRect(window.page, nullptr, TRUE);
    }
    SetScrollPos(window.scrollBar, SB_CTL, place.position, TRUE);
}

// The page as the plug-in draws it, less the plug-in's row of buttons: the
// first line stands ButtonRowHeight higher. A line partly above the page is
// drawn too.
void paintPage(ReaderWindow& window, HDC dc)
{
    RECT client;
    GetClientRect(window.page, &client);
    // One more line step is painted above the page, and the origin is raised by the same amount,
    // so the two cancel: with a step of 20 and an offset of 100, painting starts at 80 and the
    // line at 100 stays where it was. Before the first paint the step is 0.
    const int32_t above = window.lineStep;
    SetViewportOrgEx(dc, 0, -(prz::ButtonRowHeight + above), nullptr);
    // Words on the page's own background, highlighted when all is selected.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, window.allSelected ? GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255));
    SetTextColor(dc, window.allSelected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
    const prz::PaintMeasures measured = prz::paintText(
        dc, {window.document.text, uint64_t(client.right), uint64_t(client.bottom) + prz::ButtonRowHeight + above,
             window.persianFont, window.latinFont, window.scrollOffset - above, &window.layout});
    SetViewportOrgEx(dc, 0, 0, nullptr);
    // These measures must be stored before placeBar, whose limit is computed from them.
    window.lineStep = measured.lineStep;
    window.documentHeight = measured.documentHeight;
    placeBar(window);
}

// A notch of the wheel is as many lines as the system's setting says, or a page.
void turnWheel(ReaderWindow& window, int delta)
{
    // Finer wheels send parts of a notch, which add up here: three turns of 40 make one notch of
    // 120, while -300 gives two notches down and leaves -60 for later.
    window.wheelDelta += delta;
    for (; std::abs(window.wheelDelta) >= WHEEL_DELTA;
         window.wheelDelta -= window.wheelDelta > 0 ? WHEEL_DELTA : -WHEEL_DELTA) {
        const bool down = window.wheelDelta < 0;
        const int lines = wheelNotchLines();
        // A count of 0 stands for a page, and the loop below then does nothing.
        if (lines == 0) scroll(window, down ? SB_PAGEDOWN : SB_PAGEUP);
        for (int i = 0; i < lines; ++i) scroll(window, down ? SB_LINEDOWN : SB_LINEUP);
    }
}

void select(ReaderWindow& window, bool all)
{
    if (window.allSelected == all) return;
    window.allSelected = all;
    // Erasing is requested too, because WM_ERASEBKGND picks its colour from allSelected.
    InvalidateRect(window.page, nullptr, TRUE);
}

void chooseFile(ReaderWindow& window)
{
    wchar_t path[32768] = L"";
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window.frame;
    // The filter is pairs of label and pattern, each ended by a null; the literal's own terminator
    // supplies the second null that closes the list.
    dialog.lpstrFilter = L"PRZ documents (*." PRZ_EXTENSION L")\0*." PRZ_EXTENSION L"\0All files\0*.*\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = DWORD(std::size(path));
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileNameW(&dialog)) openDocument(window, path);
}

// The About box's text, line by line.
constexpr wchar_t AboutText[] =
    L"" PRZ_READER_NAME " " PRZ_VERSION_STRING "\n\n"
    "Shows PRZ documents as the " PRZ_PRODUCT_NAME " draws them.\n\n" PRZ_COPYRIGHT "\n" PRZ_ADDRESS;

void showAbout(HWND owner)
{
    MessageBoxW(owner, AboutText, L"About " PRZ_READER_NAME, MB_OK | MB_ICONINFORMATION);
}

BOOL CALLBACK collectFrame(HWND window, LPARAM frames)
{
    // The enumeration also meets windows that are not readers, such as dialogs; readerOf filters
    // them out.
    if (readerOf(window)) reinterpret_cast<std::vector<HWND>*>(frames)->push_back(window);
    return TRUE;
}

// Every reader window of this thread, which owns them all.
void closeEveryWindow()
{
    std::vector<HWND> frames;
    EnumThreadWindows(GetCurrentThreadId(), collectFrame, reinterpret_cast<LPARAM>(&frames));
    // The frames are collected first, so that none is destroyed while the enumeration runs.
    for (const HWND frame : frames) DestroyWindow(frame);
}

void runCommand(ReaderWindow& window, UINT command)
{
    // The id ranges undo what the menu added: 203 is face 3, 301 the second size. Faces start at
    // 1, so FaceCommand itself is no face.
    if (command > FaceCommand && command <= FaceCommand + UINT(prz::FaceCount)) {
        setFace(window, int(command - FaceCommand), window.fontSize);
        // Saved at once, so the next window opened starts with this choice; windows already open
        // keep theirs.
        saveSettings({window.fontChoice, window.fontSize});
    } else if (command >= SizeCommand && command < SizeCommand + std::size(MenuSizes)) {
        setFace(window, window.fontChoice, MenuSizes[command - SizeCommand]);
        saveSettings({window.fontChoice, window.fontSize});
    } else if (command >= RecentCommand && command < RecentCommand + UINT(MostRecent)) {
        // The list is read anew and may have changed since the menu was filled, hence the bound
        // check below. The local vector also keeps the path alive while openDocument updates the
        // list of recent files.
        const std::vector<std::wstring> recent = recentFiles();
        if (command - RecentCommand < recent.size()) openDocument(window, recent[command - RecentCommand]);
    }
    switch (command) {
    case OpenCommand: chooseFile(window); break;
    case NewWindowCommand: openWindow(L""); break;
    case PrintCommand: printWithDialog(window.frame, window.document, window.fontChoice, window.fontSize); break;
    // DestroyWindow deletes the record before it returns, here and in closeEveryWindow, so
    // `window` must not be touched after either command.
    case CloseCommand: DestroyWindow(window.frame); break;
    case ExitCommand: closeEveryWindow(); break;
    case SaveUtf8Command: saveWithDialog(window.frame, window.document); break;
    case CopyCommand:
        if (!copyText(window.frame, window.document)) showError(window.frame, L"The text cannot go on the clipboard.");
        break;
    case SelectAllCommand: select(window, true); break;
    case AboutCommand: showAbout(window.frame); break;
    }
}

// Dropped files: the first shown here, each further one in a window of its own.
void dropFiles(ReaderWindow& window, HDROP drop)
{
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::wstring> paths;
    for (UINT i = 0; i < count; ++i) {
        // The queried length leaves out the terminating null, so a path of 10 characters gets a
        // buffer of 11; the resize then trims it to the 10 copied.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, &path[0], UINT(path.size())));
        paths.push_back(path);
    }
    // The paths are copied by now, so the drop handle can be released before opening files, which
    // may stop at a message box.
    DragFinish(drop);
    for (size_t i = 0; i < paths.size(); ++i)
        if (i == 0)
            openDocument(window, paths[i]);
        else
            openWindow(paths[i]);
}

void layOutFrame(ReaderWindow& window, int width, int height)
{
    if (!window.page) return;  // the first WM_SIZE comes before the children are made
    HDC dc = GetDC(window.status);
    // The font must be selected before measuring, and the previous one put back before the DC is
    // released.
    const HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window.status, dc);
    // A text height of 13 gives a status line of 19, so a frame 500 high leaves 481 for the page.
    // The clamps below keep a very small frame from giving negative sizes.
    const int statusHeight = int(metrics.tmHeight) + 6;
    MoveWindow(window.page, 0, 0, width, std::max(0, height - statusHeight), TRUE);
    MoveWindow(window.status, 4, std::max(0, height - statusHeight), std::max(0, width - 8), statusHeight, TRUE);
}

LRESULT CALLBACK pageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    ReaderWindow* window = recordOf(page);
    // Messages sent while the page is being created find no record yet and get the default
    // handling.
    if (!window) return DefWindowProcW(page, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(page, &paint);
        paintPage(*window, dc);
        EndPaint(page, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(page, &client);
        // The same background as paintPage gives the words, so the highlight covers the whole page
        // without gaps.
        FillRect(reinterpret_cast<HDC>(wParam), &client,
                 window->allSelected ? GetSysColorBrush(COLOR_HIGHLIGHT)
                                     : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    case WM_SIZE:
        MoveWindow(window->scrollBar, 0, 0, prz::ScrollStripWidth, HIWORD(lParam), TRUE);
        // A new height changes the scroll limit; the repaint applies it through placeBar.
        InvalidateRect(page, nullptr, TRUE);
        return 0;
    case WM_VSCROLL: scroll(*window, LOWORD(wParam), HIWORD(wParam)); return 0;
    // Must not reach DefWindowProcW, which passes the wheel on to the parent: the frame sends it
    // back here, and the two would go round without end.
    case WM_MOUSEWHEEL: turnWheel(*window, GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_KEYDOWN:
        // SB_LINEUP is 0, so 0 counts as a scroll code and only negative values mean another key.
        if (const int code = scrollCodeOfKey(UINT(wParam), GetKeyState(VK_SHIFT) < 0); code >= 0) {
            scroll(*window, code);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetFocus(page);
        select(*window, false);
        return 0;
    }
    return DefWindowProcW(page, message, wParam, lParam);
}

LRESULT CALLBACK frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The record comes as the creation parameter and is stored here, so later messages find it;
    // the few sent before this one go to DefWindowProcW. This message goes on to it as well, as
    // its result lets the creation proceed.
    if (message == WM_NCCREATE) {
        auto* window = static_cast<ReaderWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->frame = frame;
        SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    ReaderWindow* window = recordOf(frame);
    if (!window) return DefWindowProcW(frame, message, wParam, lParam);
    switch (message) {
    case WM_SIZE: layOutFrame(*window, LOWORD(lParam), HIWORD(lParam)); return 0;
    // The frame hands the focus on, so that scroll keys reach pageProc.
    case WM_SETFOCUS: SetFocus(window->page); return 0;
    case WM_MOUSEWHEEL: return SendMessageW(window->page, message, wParam, lParam);
    case WM_COMMAND: runCommand(*window, LOWORD(wParam)); return 0;
    case WM_INITMENUPOPUP:
        preparePopup(GetMenu(frame), reinterpret_cast<HMENU>(wParam), recentFiles(), window->fontChoice,
                     window->fontSize);
        return 0;
    case WM_DROPFILES: dropFiles(*window, reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_NCDESTROY: {
        // Cleared before the delete, so a later message cannot find a dead record. The children
        // are already destroyed at this point, so the page no longer uses it either.
        SetWindowLongPtrW(frame, GWLP_USERDATA, 0);
        DeleteObject(window->persianFont);
        DeleteObject(window->latinFont);
        delete window;
        // Lowered before the message is posted, so the loop sees the new count when it wakes.
        --windowCount;
        PostMessageW(nullptr, WM_NULL, 0, 0);  // wakes the program's loop, which ends with the last window
        return DefWindowProcW(frame, message, wParam, lParam);
    }
    }
    return DefWindowProcW(frame, message, wParam, lParam);
}

bool registerClasses()
{
    static bool registered = false;
    if (registered) return true;
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSW frame = {};
    frame.lpfnWndProc = frameProc;
    frame.hInstance = module;
    frame.hIcon = LoadIconW(module, MAKEINTRESOURCEW(1));
    if (!frame.hIcon) frame.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    frame.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    frame.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    frame.lpszClassName = FrameClass;
    // Starts as a copy of the frame's class, then replaces what differs; instance and cursor stay
    // the same.
    WNDCLASSW page = frame;
    page.lpfnWndProc = pageProc;
    page.hIcon = nullptr;
    page.hbrBackground = nullptr;  // WM_ERASEBKGND
    page.lpszClassName = PageClass;
    registered = RegisterClassW(&frame) && RegisterClassW(&page);
    if (!shortcuts) shortcuts = createShortcuts();
    return registered;
}

}  // namespace

HWND openWindow(const std::wstring& path)
{
    if (!registerClasses()) return nullptr;
    // The braces zero the record, which others rely on: makeFonts tests for null fonts, and
    // layOutFrame for a page not yet made.
    auto* window = new ReaderWindow{};
    const Settings settings = loadSettings();
    window->fontChoice = settings.fontChoice;
    window->fontSize = settings.fontSize;
    makeFonts(*window);
    renewLayout(*window);
    const HINSTANCE module = GetModuleHandleW(nullptr);
    if (!CreateWindowExW(WS_EX_ACCEPTFILES, FrameClass, ProgramName, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                         CW_USEDEFAULT, CW_USEDEFAULT, FrameWidth, FrameHeight, nullptr, createMenuBar(), module,
                         window)) {
        DeleteObject(window->persianFont);
        DeleteObject(window->latinFont);
        delete window;
        return nullptr;
    }
    ++windowCount;
    // Set by frameProc during WM_NCCREATE, before CreateWindowExW returned.
    const HWND frame = window->frame;
    window->page = CreateWindowExW(0, PageClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, frame,
                                   nullptr, module, nullptr);
    // Must come before layOutFrame, whose MoveWindow sends the page the WM_SIZE that gives the
    // scroll bar its size.
    SetWindowLongPtrW(window->page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    window->scrollBar = CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0,
                                        window->page, nullptr, module, nullptr);
    SetScrollRange(window->scrollBar, SB_CTL, 0, prz::ScrollRange, FALSE);
    window->status = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE,
                                     0, 0, 0, 0, frame, nullptr, module, nullptr);
    SendMessageW(window->status, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    RECT client;
    GetClientRect(frame, &client);
    // The children were made with no size, and the frame's earlier WM_SIZE was ignored for want of
    // a page, so they are placed here.
    layOutFrame(*window, client.right, client.bottom);
    showNames(*window);
    ShowWindow(frame, SW_SHOWNORMAL);
    SetFocus(window->page);
    UpdateWindow(frame);
    if (!path.empty()) openDocument(*window, path);
    return frame;
}

ReaderWindow* readerOf(HWND window)
{
    wchar_t name[32] = L"";
    GetClassNameW(window, name, int(std::size(name)));
    // The class is checked before the user data is read, since in a foreign window that value need
    // not point to a record.
    return lstrcmpW(name, FrameClass) == 0 || lstrcmpW(name, PageClass) == 0 ? recordOf(window) : nullptr;
}

bool openDocument(ReaderWindow& window, const std::wstring& path)
{
    std::wstring error;
    if (!loadDocument(path, window.document, error)) {
        showError(window.frame, L"Cannot open " + path + L":\n" + error + L".");
        return false;
    }
    rememberFile(path);
    window.scrollOffset = 0;
    window.allSelected = false;
    // The kept layout describes the old text and has room for its length only, so it must be
    // renewed before the next paint.
    renewLayout(window);
    showNames(window);
    SetScrollPos(window.scrollBar, SB_CTL, 0, TRUE);
    InvalidateRect(window.page, nullptr, TRUE);
    UpdateWindow(window.page);
    return true;
}

void setFace(ReaderWindow& window, int fontChoice, int fontSize)
{
    window.fontChoice = fontChoice;
    window.fontSize = fontSize;
    // The offset stays as it is; the paint below measures the new line step, and placeBar pulls
    // the offset back if it now lies past the end.
    makeFonts(window);
    InvalidateRect(window.page, nullptr, TRUE);
    UpdateWindow(window.page);
}

void scroll(ReaderWindow& window, int code, int thumb)
{
    const prz::ScrollPlace place =
        prz::scrollPlace(window.scrollOffset, window.lineStep, scrollLimit(window), code, thumb);
    if (place.offset != window.scrollOffset) {
        window.scrollOffset = place.offset;
        InvalidateRect(window.page, nullptr, TRUE);
    }
    // The bar is set even when the offset did not change, so it agrees with the page.
    SetScrollPos(window.scrollBar, SB_CTL, place.position, TRUE);
}

int32_t scrollLimit(const ReaderWindow& window)
{
    RECT client;
    GetClientRect(window.page, &client);
    // The last line's foot at the page's: the band the page shows starts
    // ButtonRowHeight below the offset. Until a paint has laid the page out,
    // the layout's end stands for the last line's top.
    const prz::PageLayout& laidOut = window.layout;
    const int64_t lastTop = laidOut.lineCount > 0   ? laidOut.lines[laidOut.lineCount - 1].y
                            : laidOut.lineCount < 0 ? window.documentHeight
                                                    : 0;
    // With a last line at 1000, a step of 20, a page 500 high and a button row of, say, 30, the
    // limit is 1020 - 30 - 500 = 490. A document shorter than the page comes out negative and is
    // held at 0. The sum is 64-bit, so it cannot overflow.
    const int64_t foot = lastTop + window.lineStep;
    return int32_t(std::clamp<int64_t>(foot - prz::ButtonRowHeight - client.bottom, 0, INT32_MAX));
}

bool translateShortcut(MSG& message)
{
    // Keys go to the focused page, but the command must go to its frame, hence the root window. A
    // message posted to the thread has no window and is never a shortcut.
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // readerOf keeps the shortcuts out of dialogs. On true the message is used up and must not be
    // dispatched; after a close command the window is already gone.
    return root && shortcuts && readerOf(root) && TranslateAcceleratorW(root, shortcuts, &message);
}

int openWindows()
{
    return windowCount;
}

}  // namespace reader
