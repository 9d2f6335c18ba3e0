// The browser's windows: a top-level frame whose client area is the page,
// and one child window per plug-in instance, the kind browsers hand a
// plug-in (its own procedure DefWindowProc, a white background).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace standin {

// What the frame tells its owner. `closing` runs when the user closes the
// frame, before any window goes, so that instances are destroyed while their
// windows still exist; `resized` gets the new client size.
struct FrameHooks {
    std::function<void()> closing;
    std::function<void(int width, int height)> resized;
};

// A visible frame with a client area of width × height. The hooks, if any,
// must outlive the frame; a frame with hooks ends the message loop
// (serveMessages) when it is destroyed.
HWND createFrame(const std::string& title, int width, int height, FrameHooks* hooks = nullptr);
void destroyFrame(HWND frame);  // with every child, then the messages that follow
// The size of such a frame, all of it, around a client area of width × height.
SIZE frameSize(int width, int height);

// The client areas a frame can have on this display: the system holds a
// window between its least and its greatest tracking size.
struct ClientLimits {
    SIZE smallest, largest;
};
ClientLimits frameClientLimits();

// A plug-in window at x, y of the frame's client area.
HWND createPluginWindow(HWND frame, int x, int y, int width, int height);

// Dispatches the messages waiting for this thread (paints among them).
void pumpMessages();
// Dispatches messages until the loop ends; its exit code. A message the
// filter takes (it returns true) is not dispatched.
int serveMessages(const std::function<bool(MSG&)>& filter = {});

}  // namespace standin
