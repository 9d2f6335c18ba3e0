// The recording fake of the Win32 calls that the product makes natively.
// Windows, device contexts and GDI objects are handles into the fake's own
// tables; every call is kept as {call, window, arguments}, the way Wine's
// conformance tests keep message sequences, and compared against static
// tables with sameCalls, which prints both sequences on a mismatch.
//
// Arguments are written as the call received them, comma-separated: numbers
// in decimal (styles and colours in hex), strings as standin::quoted writes
// them (null as null), windows, device contexts and GDI objects by their
// labels, window procedures by the names given with nameProc, messages by
// their WM_ names. `window` is the window, device context or owner the call
// acts on ("" for none).
#pragma once

#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace fake {

struct Call {
    std::string call;
    std::string window;
    std::string args;
};
bool operator==(const Call& a, const Call& b);

// Forgets every window, device context, object, call and setting.
void reset();

// Off: calls are only counted (cheap, for benchmarks); on at reset.
void setRecording(bool on);

const std::vector<Call>& calls();
// Only the calls with these names, in their order.
std::vector<Call> calls(std::initializer_list<const char*> names);
void clearCalls();
// How often a call was made since reset, recording on or off.
std::size_t callCount(const char* name);

// Compares with an expectation table; on a mismatch both sequences are printed.
::testing::AssertionResult sameCalls(const std::vector<Call>& expected, const std::vector<Call>& actual);
template <std::size_t N>
::testing::AssertionResult sameCalls(const Call (&expected)[N], const std::vector<Call>& actual)
{
    return sameCalls(std::vector<Call>(expected, expected + N), actual);
}

// ---- Windows
// The browser's own window procedure: returns BrowserResult for every message.
constexpr LRESULT BrowserResult = 0x5EED;
LRESULT CALLBACK browserProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A window of the browser's (no parent), named `label` in the record.
HWND createWindow(const std::string& label, RECT rect = {0, 0, 400, 300}, WNDPROC proc = browserProc);
// Delivers a message to the window's current procedure, as the system would.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The name a procedure has in the record ("browserProc" is known already).
void nameProc(WNDPROC proc, const std::string& name);

struct WindowInfo {
    std::string label;  // a child's: "<parent>/<caption or class>"
    std::string className;
    std::string caption;
    bool hasCaption;
    int id;
    RECT rect;  // left, top, right, bottom in the parent
    DWORD style;
    HWND parent;
    WNDPROC proc;
    int scrollMin, scrollMax, scrollPos;
    bool invalid;      // an update region is pending
    RECT invalidRect;  // its bounds
    bool erase;        // and the background is to be erased
};
// Null for a handle the fake does not know.
const WindowInfo* window(HWND window);
std::vector<HWND> children(HWND parent);  // in the order of creation
HWND focus();
// CreateWindowExA of this class fails (returns null) until reset.
void failWindowClass(const std::string& className);

// MessageBoxA runs this inside its "modal loop", after dispatching pending
// paints, then answers IDOK.
void onMessageBox(std::function<void()> action);

// ---- GDI
// Fonts are measured by face name; a face starts with every width 10,
// tmHeight 20, tmExternalLeading 0 and tmAscent 0. The stock font's face is
// "System".
void setCharWidths(const std::string& face, int width);  // every code
void setCharWidth(const std::string& face, unsigned char code, int width);
void setTextMetrics(const std::string& face, LONG height, LONG externalLeading, LONG ascent = 0);
// GetCharWidthA and GetTextMetricsA fail (FALSE, nothing written) until reset.
void failMetrics();

// A device context of its own (a printer's, a memory DC), with the stock
// font and pen selected.
HDC createDC(const std::string& label);
HDC windowDC(HWND window);  // what BeginPaint returns for it
HGDIOBJ selectedFont(HDC dc);
HGDIOBJ selectedPen(HDC dc);
HGDIOBJ stockFont();
HGDIOBJ stockPen();

struct ObjectInfo {
    std::string label;  // fonts "<face>/<height>", pens "pen<n>"
    bool isFont;
    bool deleted;
    std::string face;  // fonts: CreateFontA's arguments
    int height, weight;
    DWORD charSet, outPrecision, pitchAndFamily;
    DWORD penStyle, penWidth;  // pens: ExtCreatePen's arguments
    LOGBRUSH brush;
};
const ObjectInfo* object(HGDIOBJ handle);
// Fonts and pens created and not yet deleted.
int liveObjects();
// Misuse seen: an object deleted while selected, deleted twice, or selected
// after its deletion.
const std::vector<std::string>& faults();

struct TextOut {
    HDC dc;
    HGDIOBJ font;  // selected at the call
    int x, y;
    std::string text;
};
const std::vector<TextOut>& textOuts();  // kept while recording

// ---- Files: CreateFileA, GetFileType, ReadFile and CloseHandle work on the
// real file system (recorded, a file handle labelled "file"); the product
// reads the browser's local files through them.
// Files opened and not yet closed.
int openFiles();

// ---- The C library's `system`, which the test link wraps: recorded as
// "system" with the command, never run; answers 0.

}  // namespace fake
