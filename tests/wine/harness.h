// What the Windows test programs add to the browser core (standin/browser.h):
// the plug-in's path from the command line, checked start and stop, a page
// with one plug-in window, documents in the temp folder, message boxes found
// and closed, and the pixels of a window.
#pragma once

#include "engine/faces.h"
#include "standin/browser.h"
#include "standin/capture.h"
#include "standin/counting_allocator.h"
#include "standin/page_window.h"
#include "standin/quoted.h"
#include "tests/wine/check.h"

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace harness {

// The plug-in DLL under test, a Windows path (the programs' first argument).
extern std::string pluginPath;

// Sets pluginPath from the command line and runs the cases (check::run).
int main(int argc, char** argv, std::initializer_list<check::Case> cases);

// The core's steps on pluginPath, every failure reported as a failed check.
bool loadModule(standin::Module& module);
bool startPlugin(standin::Plugin& plugin);
void stopPlugin(standin::Plugin& plugin);
// The Persian faces' names, by pcfont from 1, as engine/faces.h lists them.
#define PRZ_HARNESS_FACE(name) name,
inline constexpr const char* Faces[] = {PRZ_FACES(PRZ_HARNESS_FACE)};
#undef PRZ_HARNESS_FACE

// The plug-in's line step: the Persian font's height and external leading,
// as the device reports them for the face and size NPP_New creates.
int lineStep(const char* face, int size);

// NPP_Destroy, checked, and the saved data it hands back released as a
// browser that keeps nothing does.
void endInstance(standin::Plugin& plugin, standin::Instance& instance);

// A frame with one plug-in window of width × height at x, y of its client
// area; destroyed with its windows when it goes out of scope.
struct Page {
    HWND frame = nullptr;
    HWND window = nullptr;
    int x, y, width, height;

    Page(int width, int height, int x = 0, int y = 0);
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
};

// The opening most tests share: one instance of the started plug-in, made
// with `params`, in a page window of width × height that it is given at once.
// NPP_Destroy when it goes out of scope.
struct OpenInstance {
    standin::Plugin& plugin;
    Page page;
    standin::Instance instance;

    OpenInstance(standin::Plugin& plugin, int width, int height, const std::vector<standin::Param>& params = {});
    ~OpenInstance();
    OpenInstance(const OpenInstance&) = delete;
    OpenInstance& operator=(const OpenInstance&) = delete;

    // The document, written to the temp folder under `name`, delivered as a stream.
    void deliver(const std::string& name, const std::string& bytes);
};

// A window's procedure, and whether it lies in the loaded plug-in.
WNDPROC procedureOf(HWND window);
bool insidePlugin(const standin::Plugin& plugin, WNDPROC procedure);

// The browser's own procedure of a plug-in window, which records every
// message that reaches it; AnsweredMessage it answers with Answer.
// useRecordingProc puts it on a window (before the plug-in subclasses over
// it) and forgets what was recorded.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
extern std::vector<Received> received;
constexpr UINT AnsweredMessage = WM_USER + 5;
constexpr LRESULT Answer = 0x1234;
LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void useRecordingProc(HWND window);
int timesReached(UINT message);

// A file of these bytes in the temp folder; its Windows path.
std::string writeTempFile(const std::string& name, const std::string& bytes);
// The whole file, or `missing` (a marker no test writes) if it cannot be read.
std::string readFile(const std::string& path);
extern const char* const missing;

// What only the Unix side of Wine can make (a FIFO, a full disk): the Unix
// path of a Windows one, empty where there is none; a command run with the
// Unix shell, which Wine starts as it starts Windows programs, waited for
// until it has ended (true when its status was 0). The command must hold
// no double quote; shellQuoted quotes a path for it.
std::string unixPath(const std::string& windowsPath);
bool runUnixCommand(const std::string& command);
std::string shellQuoted(const std::string& text);

// Runs `action`; if it has not returned after `seconds`, says so and ends
// the program with a failure (a call that blocks is one).
void failIfItHangs(const std::string& what, int seconds, const std::function<void()>& action);

// A message box as the test found it.
struct Box {
    bool seen = false;
    std::string caption;
    std::string text;
    HWND owner = nullptr;
    bool okOnly = false;           // one visible button, OK
    bool informationIcon = false;  // the system's information icon
};

// Runs `action`; a message box this thread opens meanwhile is read and
// closed with OK, so that the action returns.
Box closeBoxDuring(const std::function<void()>& action);

// The clipboard's Unicode text; a note in parentheses when it holds none.
std::wstring clipboardText();

// The rectangle's pixels that differ between two pictures of one size.
int differingPixels(const standin::Picture& a, const standin::Picture& b, const RECT& area);
// The part of a picture at x, y of width × height (black beyond its edges).
standin::Picture part(const standin::Picture& picture, int x, int y, int width, int height);
// The rectangle's pixels other than `colour`.
int pixelsOtherThan(const standin::Picture& picture, uint32_t colour, const RECT& area);

}  // namespace harness
