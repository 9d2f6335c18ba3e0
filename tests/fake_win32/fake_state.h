// The fake's tables, shared by its USER and GDI halves.
#pragma once

#include "tests/fake_win32/fake_win32.h"

#include <cstdint>
#include <map>
#include <string>

namespace fake {

struct Face {
    int widths[256];
    TEXTMETRICA metrics;
};

struct DeviceContext {
    std::string label;
    HGDIOBJ font, pen;
    int mapMode;
};

// The calls the fake counts, in the order of their names in callNames.
enum CallId {
    CallSetWindowLongPtrA,
    CallCallWindowProcA,
    CallDefWindowProcA,
    CallCreateWindowExA,
    CallSetScrollRange,
    CallSetScrollPos,
    CallMoveWindow,
    CallSetWindowPos,
    CallInvalidateRect,
    CallUpdateWindow,
    CallBeginPaint,
    CallEndPaint,
    CallSetFocus,
    CallMessageBoxA,
    CallCreateFontA,
    CallSelectObject,
    CallDeleteObject,
    CallSetMapMode,
    CallGetCharWidthA,
    CallGetTextMetricsA,
    CallTextOutA,
    CallExtCreatePen,
    CallRectangle,
    CallSystem,
    CallCreateFileA,
    CallGetFileType,
    CallReadFile,
    CallCloseHandle,
    CallIdCount
};
extern const char* const callNames[CallIdCount];

struct State {
    std::map<uintptr_t, WindowInfo> windows;
    std::map<uintptr_t, DeviceContext> dcs;
    std::map<uintptr_t, ObjectInfo> objects;
    std::map<uintptr_t, uintptr_t> windowDCs;  // window -> its device context
    std::map<uintptr_t, int> files;            // file handle -> its POSIX descriptor
    std::map<std::string, Face> faces;
    std::map<WNDPROC, std::string> procNames;
    std::vector<Call> calls;
    std::vector<TextOut> textOuts;
    std::vector<std::string> faults;
    std::size_t counts[CallIdCount] = {};
    bool recording = true;
    uintptr_t nextHandle = 0x10000;
    uintptr_t stockFont = 0, stockPen = 0;
    HWND focus = nullptr;
    std::string failClass;
    bool failMetrics = false;
    int pens = 0;
    std::function<void()> onMessageBox;
};
State& state();

uintptr_t newHandle();
WindowInfo* findWindow(HWND window);
DeviceContext* findDC(HDC dc);
ObjectInfo* findObject(HGDIOBJ object);
Face& face(const std::string& name);
void closeFiles();  // every file the product left open

// No window, no arguments.
inline std::string none()
{
    return {};
}

// Counts the call and, while recording, keeps it; its window label and
// arguments are only written out then.
template <typename Window, typename Args>
void record(CallId id, Window window, Args args)
{
    State& s = state();
    ++s.counts[id];
    if (s.recording) s.calls.push_back({callNames[id], window(), args()});
}

// Argument formatting.
std::string quoted(const char* text, int length = -1);  // null -> "null"
std::string hex(unsigned long value);
std::string label(HWND window);  // "null", or "?<hex>" for an unknown handle
std::string label(HDC dc);
std::string label(HGDIOBJ object);
std::string procName(WNDPROC proc);
std::string messageName(UINT message);
std::string rect(const RECT& r);

inline std::string join()
{
    return {};
}
template <typename First, typename... Rest>
std::string join(const First& first, const Rest&... rest)
{
    std::string out = first;
    ((out += ",", out += rest), ...);
    return out;
}

}  // namespace fake
