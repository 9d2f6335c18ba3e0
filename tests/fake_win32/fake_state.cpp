// The fake's tables, its call record and the sequence comparison.
#include "tests/fake_win32/fake_state.h"

#include "standin/quoted.h"

#include <cstdio>
#include <cstring>

namespace fake {

// Indexed by CallId, so the order must match the enum exactly. One name too many does not compile,
// but one too few leaves a null at the end, which callCount would pass to strcmp.
const char* const callNames[CallIdCount] = {
    "SetWindowLongPtrA", "CallWindowProcA", "DefWindowProcA", "CreateWindowExA", "SetScrollRange", "SetScrollPos",
    "MoveWindow",        "SetWindowPos",    "InvalidateRect", "UpdateWindow",    "BeginPaint",     "EndPaint",
    "SetFocus",          "MessageBoxA",     "CreateFontA",    "SelectObject",    "DeleteObject",   "SetMapMode",
    "GetCharWidthA",     "GetTextMetricsA", "TextOutA",       "ExtCreatePen",    "Rectangle",      "system",
    "CreateFileA",       "GetFileType",     "ReadFile",       "CloseHandle",
};

State& state()
{
    // Built on first use, so code running during static initialisation in another source file can
    // reach it whatever the link order.
    static State s;
    return s;
}

uintptr_t newHandle()
{
    // Returns the raised value: from the start value 0x10000 the first handle is 0x10004. Handles
    // are nonzero and rising, so the handle-keyed maps iterate in order of creation, which
    // children() relies on.
    return state().nextHandle += 4;
}

// Looks up without inserting, so an unknown or null handle gives null and leaves the table as it
// was. The pointer stays valid while other entries are added, but not across reset().
template <typename Table>
auto* find(Table& table, const void* handle)
{
    auto it = table.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.end() ? nullptr : &it->second;
}

WindowInfo* findWindow(HWND window)
{
    return find(state().windows, window);
}
DeviceContext* findDC(HDC dc)
{
    return find(state().dcs, dc);
}
ObjectInfo* findObject(HGDIOBJ object)
{
    return find(state().objects, object);
}

Face& face(const std::string& name)
{
    auto it = state().faces.find(name);
    if (it != state().faces.end()) return it->second;
    // Zeroes the metrics and widths first; only the widths and tmHeight then get nonzero defaults.
    Face fresh = {};
    for (int& w : fresh.widths) w = 10;
    fresh.metrics.tmHeight = 20;
    return state().faces.emplace(name, fresh).first->second;
}

void reset()
{
    // Must come before the state is replaced, since the table of open descriptors is dropped with
    // it.
    closeFiles();
    State& s = state();
    // Restores the handle counter too, so each test sees the same values: the stock font is
    // 0x10004 and the stock pen 0x10008. Handles kept from before the reset may therefore name
    // something else afterwards.
    s = State{};
    s.procNames[browserProc] = "browserProc";
    ObjectInfo font = {};
    font.label = "SYSTEM_FONT";
    font.isFont = true;
    font.face = "System";
    s.stockFont = newHandle();
    s.objects[s.stockFont] = font;
    ObjectInfo pen = {};
    pen.label = "BLACK_PEN";
    s.stockPen = newHandle();
    s.objects[s.stockPen] = pen;
}

void setRecording(bool on)
{
    state().recording = on;
}
const std::vector<Call>& calls()
{
    return state().calls;
}
void clearCalls()
{
    // The counts and the faults are left alone, so callCount still covers the calls made before
    // this.
    state().calls.clear();
    state().textOuts.clear();
}

std::vector<Call> calls(std::initializer_list<const char*> names)
{
    std::vector<Call> out;
    // The record is the outer loop, so the result follows the order of the calls and not that of
    // the names. A name listed twice would yield its calls twice.
    for (const Call& c : state().calls)
        for (const char* name : names)
            if (c.call == name) out.push_back(c);
    return out;
}

std::size_t callCount(const char* name)
{
    for (int id = 0; id < CallIdCount; ++id)
        if (std::strcmp(callNames[id], name) == 0) return state().counts[id];
    // Fails the running test, because a misspelt name would otherwise satisfy a check that a call
    // was not made.
    ADD_FAILURE() << "the fake has no call named " << name;
    return 0;
}

bool operator==(const Call& a, const Call& b)
{
    return a.call == b.call && a.window == b.window && a.args == b.args;
}

namespace {

// A mark equal to the sequence's size points at no line. That happens when one sequence is a
// prefix of the other: with three calls expected and the first two made, the third expected line
// is marked and no actual one.
std::string describe(const std::vector<Call>& sequence, std::size_t mark)
{
    std::string out;
    for (std::size_t i = 0; i < sequence.size(); ++i)
        out += (i == mark ? "  > " : "    ") + sequence[i].call + " [" + sequence[i].window + "] (" + sequence[i].args +
               ")\n";
    return out.empty() ? "    (none)\n" : out;
}

}  // namespace

::testing::AssertionResult sameCalls(const std::vector<Call>& expected, const std::vector<Call>& actual)
{
    std::size_t first = 0;
    while (first < expected.size() && first < actual.size() && expected[first] == actual[first]) ++first;
    if (first == expected.size() && first == actual.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "call " << first << " differs\nexpected:\n"
                                         << describe(expected, first) << "actual:\n"
                                         << describe(actual, first);
}

std::string quoted(const char* text, int length)
{
    if (!text) return "null";
    // A negative length means the text ends at its NUL; otherwise exactly that many bytes are
    // quoted.
    return standin::quoted(text, length < 0 ? std::strlen(text) : std::size_t(length));
}

std::string hex(unsigned long value)
{
    // Room for "0x", the 16 digits of a 64-bit value and the NUL, 19 characters in all.
    char out[24];
    std::snprintf(out, sizeof out, "0x%lX", value);
    return out;
}

std::string label(HWND window)
{
    if (!window) return "null";
    const WindowInfo* w = findWindow(window);
    return w ? w->label : "?" + hex(reinterpret_cast<uintptr_t>(window));
}

std::string label(HDC dc)
{
    if (!dc) return "null";
    const DeviceContext* d = findDC(dc);
    return d ? d->label : "?" + hex(reinterpret_cast<uintptr_t>(dc));
}

std::string label(HGDIOBJ object)
{
    if (!object) return "null";
    const ObjectInfo* o = findObject(object);
    return o ? o->label : "?" + hex(reinterpret_cast<uintptr_t>(object));
}

std::string procName(WNDPROC proc)
{
    if (!proc) return "null";
    auto it = state().procNames.find(proc);
    // Procedures are matched by address, so one not registered with nameProc is recorded as
    // "proc?".
    return it != state().procNames.end() ? it->second : "proc?";
}

std::string messageName(UINT message)
{
    switch (message) {
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_PAINT: return "WM_PAINT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_VSCROLL: return "WM_VSCROLL";
    case WM_PALETTECHANGED: return "WM_PALETTECHANGED";
    // Messages without a case are still told apart by number, for example "0x400".
    default: return hex(message);
    }
}

std::string rect(const RECT& r)
{
    return join(std::to_string(r.left), std::to_string(r.top), std::to_string(r.right), std::to_string(r.bottom));
}

}  // namespace fake
