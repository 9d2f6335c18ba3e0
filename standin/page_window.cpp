/*
 * Opens the page's frame and the plug-in child windows inside it, and runs the thread's message
 * loops. createFrame stores the caller's FrameHooks in the window's user data, where frameProc
 * looks them up to report closing and resizing. Destroying a frame with hooks posts WM_QUIT, which
 * ends serveMessages; pumpMessages puts it back, so it can run anywhere without losing the end of
 * the loop.
 */
#include "standin/page_window.h"

#include "standin/paths.h"

#include <algorithm>

namespace standin {
namespace {

const char FrameClass[] = "PrzHostFrame";
const char PluginClass[] = "PrzHostPluginWindow";
const DWORD FrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

FrameHooks* hooksOf(HWND frame)
{
    return reinterpret_cast<FrameHooks*>(GetWindowLongPtrA(frame, GWLP_USERDATA));
}

LRESULT CALLBACK frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for a frame without hooks, and for messages sent inside CreateWindowA, as createFrame
    // stores the pointer only afterwards.
    FrameHooks* hooks = hooksOf(frame);
    switch (message) {
    case WM_CLOSE:
        if (hooks && hooks->closing) hooks->closing();
        DestroyWindow(frame);
        return 0;
    case WM_SIZE:
        // A minimized frame reports a client area of 0 x 0, which must not become the page's size.
        if (hooks && hooks->resized && wParam != SIZE_MINIMIZED) hooks->resized(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_DESTROY:
        if (hooks) PostQuitMessage(0);
        return 0;
    default: return DefWindowProcA(frame, message, wParam, lParam);
    }
}

void registerClasses()
{
    static bool registered = false;
    if (registered) return;
    WNDCLASSA frame{};
    frame.lpfnWndProc = frameProc;
    frame.hInstance = GetModuleHandleA(nullptr);
    frame.hCursor = LoadCursor(nullptr, IDC_ARROW);
    frame.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    // A system colour passed as a class brush is its index plus one.
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame.lpszClassName = FrameClass;
    WNDCLASSA plugin = frame;
    plugin.lpfnWndProc = DefWindowProcA;
    plugin.hIcon = nullptr;
    plugin.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    plugin.lpszClassName = PluginClass;
    registered = RegisterClassA(&frame) && RegisterClassA(&plugin);
}

}  // namespace

HWND createFrame(const std::string& title, int width, int height, FrameHooks* hooks)
{
    registerClasses();
    const SIZE outer = frameSize(width, height);
    HWND frame = CreateWindowA(FrameClass, "", FrameStyle, 0, 0, outer.cx, outer.cy, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    if (!frame) return nullptr;
    SetWindowTextW(frame, widen(title).c_str());
    // Set before the frame is shown, so that the messages of its first showing reach the hooks.
    SetWindowLongPtrA(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hooks));
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    pumpMessages();
    return frame;
}

SIZE frameSize(int width, int height)
{
    // With borders of 8 at the sides and bottom and 31 at the top, 800 x 600 becomes -8, -31, 808,
    // 608: a frame of 816 x 639.
    RECT outer{0, 0, width, height};
    AdjustWindowRect(&outer, FrameStyle, FALSE);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

ClientLimits frameClientLimits()
{
    // Around an empty client area the rectangle is the borders alone. A least tracking height of
    // 39 with borders of 39 leaves 0, which is raised to 1.
    RECT border{0, 0, 0, 0};
    AdjustWindowRect(&border, FrameStyle, FALSE);
    const LONG across = border.right - border.left, down = border.bottom - border.top;
    return {
        {std::max(1L, GetSystemMetrics(SM_CXMINTRACK) - across), std::max(1L, GetSystemMetrics(SM_CYMINTRACK) - down)},
        {GetSystemMetrics(SM_CXMAXTRACK) - across, GetSystemMetrics(SM_CYMAXTRACK) - down}};
}

void destroyFrame(HWND frame)
{
    if (frame) DestroyWindow(frame);
    pumpMessages();
}

HWND createPluginWindow(HWND frame, int x, int y, int width, int height)
{
    registerClasses();
    return CreateWindowA(PluginClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, x, y, width,
                         height, frame, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void pumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));  // the loop that serves messages ends, not this one
            // Going on would fetch the reposted WM_QUIT again, without end.
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int serveMessages(const std::function<bool(MSG&)>& filter)
{
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // A key taken here gives no WM_CHAR either, as TranslateMessage is skipped.
        if (filter && filter(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return int(msg.wParam);
}

}  // namespace standin
