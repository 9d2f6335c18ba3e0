/*
 * Puts checks around the browser core's steps and gives tests the means to observe a plug-in from
 * outside. `main` stores the DLL's path, which `loadModule` and `startPlugin` then read, so it
 * must be set before either runs. `Page` and `OpenInstance` tie windows and an instance to a
 * scope. The other helpers record messages, close message boxes, run Unix commands and compare
 * pixels; the message record and the box being watched are globals, because Windows callbacks fill
 * them.
 */
#include "tests/wine/harness.h"

#include "view/page_painter.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace harness {

std::string pluginPath;
const char* const missing = "(no such file)";

int main(int argc, char** argv, std::initializer_list<check::Case> cases)
{
    if (argc < 2) {
        std::printf("usage: %s PLUGIN.DLL\n", argv[0]);
        // 2 marks wrong usage, apart from the 1 that `check::run` returns for failed expectations.
        return 2;
    }
    pluginPath = argv[1];
    return check::run(cases);
}

bool loadModule(standin::Module& module)
{
    const std::string failed = standin::loadModule(module, pluginPath);
    // An empty string means success here; comparing it with the result, rather than testing for
    // empty, puts the core's own error text into the report as the actual value.
    return CHECK_EQ(std::string(), failed, "module loaded with its exports");
}

bool startPlugin(standin::Plugin& plugin)
{
    const std::string failed = standin::startPlugin(plugin, pluginPath);
    return CHECK_EQ(std::string(), failed, "plug-in started");
}

void stopPlugin(standin::Plugin& plugin)
{
    CHECK_EQ(NPERR_NO_ERROR, standin::stopPlugin(plugin), "NP_Shutdown");
}

int lineStep(const char* face, int size)
{
    HDC dc = GetDC(nullptr);
    HFONT font = prz::createPageFont(-size, face);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // GDI does not delete a font properly while it is selected into a device context, so the
    // previous one goes back first.
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

void endInstance(standin::Plugin& plugin, standin::Instance& instance)
{
    // Starts as null so that `releaseSaved` gets a defined value even if nothing is handed back.
    NPSavedData* saved = nullptr;
    CHECK_EQ(NPERR_NO_ERROR, standin::destroyInstance(plugin, instance, &saved), "NPP_Destroy");
    standin::releaseSaved(saved);
}

Page::Page(int width, int height, int x, int y) : x(x), y(y), width(width), height(height)
{
    // The frame is asked to be just large enough for the window at its offset: 400 × 300 at 10, 20
    // asks for 410 × 320.
    frame = standin::createFrame("test page", x + width, y + height);
    window = standin::createPluginWindow(frame, x, y, width, height);
    CHECK(frame && window, "page windows created");
    standin::pumpMessages();
}

Page::~Page()
{
    standin::destroyFrame(frame);
}

OpenInstance::OpenInstance(standin::Plugin& plugin, int width, int height, const std::vector<standin::Param>& params)
    : plugin(plugin), page(width, height)
{
    CHECK_EQ(NPERR_NO_ERROR, standin::newInstance(plugin, instance, params), "NPP_New");
    CHECK_EQ(NPERR_NO_ERROR, standin::setWindow(plugin, instance, page.window, 0, 0, width, height), "NPP_SetWindow");
}

// The body runs before the members are destroyed, so NPP_Destroy comes while the page's window
// still exists. Moving this call into a member's destructor could reverse that order.
OpenInstance::~OpenInstance()
{
    endInstance(plugin, instance);
}

void OpenInstance::deliver(const std::string& name, const std::string& bytes)
{
    standin::deliverFile(plugin, instance, writeTempFile(name, bytes));
}

WNDPROC procedureOf(HWND window)
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
}

bool insidePlugin(const standin::Plugin& plugin, WNDPROC procedure)
{
    HMODULE module = nullptr;
    // The address flag makes the second argument a place in a module instead of a name. The lookup
    // adds no reference, so nothing has to be released and the plug-in can still unload. If no
    // module holds the address, `module` stays null and the answer is false.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(procedure), &module);
    return module && module == plugin.module.handle;
}

std::vector<Received> received;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    received.push_back({message, wParam, lParam});
    // Returned without DefWindowProcA, so a sender that gets 0x1234 back knows that the message
    // came this far and that its result was passed on.
    if (message == AnsweredMessage) return Answer;
    return DefWindowProcA(window, message, wParam, lParam);
}

void useRecordingProc(HWND window)
{
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingProc));
    received.clear();
}

int timesReached(UINT message)
{
    int times = 0;
    for (const Received& r : received) times += r.message == message;
    return times;
}

std::string writeTempFile(const std::string& name, const std::string& bytes)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    CHECK(file.good(), "wrote " + path);
    return path;
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // Keeps an unreadable file apart from an empty one, which gives ""; `runUnixCommand` waits on
    // both.
    if (!file) return missing;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string unixPath(const std::string& windowsPath)
{
    using UnixFileName = char*(CDECL*)(const WCHAR*);
    // Only Wine's kernel32 exports this function; elsewhere the pointer is null and the result is
    // an empty path.
    const auto toUnix = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    std::wstring wide(windowsPath.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, &wide[0], int(wide.size()));
    if (!toUnix || length <= 0) return "";
    char* name = toUnix(wide.c_str());
    if (!name) return "";
    const std::string path = name;
    // Wine allocates the name on the process heap and leaves freeing it to the caller, hence the
    // copy just before.
    HeapFree(GetProcessHeap(), 0, name);
    return path;
}

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes: the string is closed, an escaped
    // quote added and the string reopened, so it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool runUnixCommand(const std::string& command)
{
    static int commands = 0;
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string status = std::string(folder) + "prz-unix-" + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(++commands) + ".status";
    // Process ids are reused; a status file left by an earlier run would otherwise be taken for
    // this command's result.
    DeleteFileA(status.c_str());
    // The command is placed between double quotes in the command line below, where another one
    // would end the argument early.
    if (!CHECK(command.find('"') == std::string::npos, "a command Windows passes on as it is")) return false;
    // Wine gives no exit code for a Unix process: the shell writes its status into a file.
    std::string line = "/bin/sh -c \"" + command + "; echo $? >" + shellQuoted(unixPath(status)) + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CHECK(
            CreateProcessA("Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process),
            "started the Unix shell for: " + command))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::string result = missing;
    // The shell creates the file before echo writes to it, so a poll may find it missing, then
    // empty, then "0\n". Only the final newline shows that the status is complete. After 3000
    // polls of 20 ms the loop gives up and the check below reports what was read.
    for (int waited = 0; waited < 60000 && (result == missing || result.empty() || result.back() != '\n');
         waited += 20) {
        Sleep(20);
        result = readFile(status);
    }
    DeleteFileA(status.c_str());
    return CHECK_EQ(std::string("0\n"), result, "status of: " + command);
}

namespace {

// Lives on the stack of `failIfItHangs`, which waits for the watching thread before it returns.
struct Watchdog {
    HANDLE done;
    DWORD milliseconds;
    std::string what;
};

DWORD WINAPI watch(LPVOID argument)
{
    const auto* dog = static_cast<const Watchdog*>(argument);
    if (WaitForSingleObject(dog->done, dog->milliseconds) == WAIT_OBJECT_0) return 0;
    std::printf("%s: did not return within %lu ms\n", dog->what.c_str(), dog->milliseconds);
    std::fflush(stdout);
    // The blocked call cannot be made to return, so the whole process ends with the exit code of a
    // failed run. TerminateProcess does not flush stdio, hence the fflush before it.
    TerminateProcess(GetCurrentProcess(), 1);
    return 1;
}

}  // namespace

void failIfItHangs(const std::string& what, int seconds, const std::function<void()>& action)
{
    Watchdog dog{CreateEventA(nullptr, TRUE, FALSE, nullptr), DWORD(seconds) * 1000, what};
    const HANDLE thread = CreateThread(nullptr, 0, watch, &dog, 0, nullptr);
    action();
    SetEvent(dog.done);
    // The thread still reads `dog` and its event, so it must have ended before the handles close
    // and `dog` goes out of scope.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(dog.done);
}

namespace {

// Set only while `closeBoxDuring` runs its action; a timer callback gets no pointer of the
// caller's, so the result travels through here.
Box* watched = nullptr;

std::string windowText(HWND window)
{
    char text[2048] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Counts visible buttons in counts[0] and those with the id IDOK in counts[1]. A box with OK and
// Cancel gives 2 and 1, so `okOnly` is false.
BOOL CALLBACK countVisibleButton(HWND child, LPARAM counts)
{
    char name[32] = "";
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Button") == 0 && IsWindowVisible(child)) {
        auto* c = reinterpret_cast<int*>(counts);
        ++c[0];
        if (GetDlgCtrlID(child) == IDOK) ++c[1];
    }
    return TRUE;
}

// The message box's own controls: its text (id 0xFFFF) and icon (id 0x440).
constexpr int BoxTextId = 0xFFFF;
constexpr int BoxIconId = 0x0440;

// Runs on the test's own thread: while the action is blocked in a message box, the box's modal
// loop dispatches the timer. Once a box has been seen, later ones are neither read nor closed, so
// an action may open just one.
void CALLBACK lookForBox(HWND, UINT, UINT_PTR, DWORD)
{
    if (!watched || watched->seen) return;
    HWND box = nullptr;
    // The search covers dialogs of every process on the desktop; the thread id picks out our own.
    while ((box = FindWindowExA(nullptr, box, "#32770", nullptr)))
        if (GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId()) break;
    if (!box) return;
    watched->seen = true;
    watched->caption = windowText(box);
    watched->text = windowText(GetDlgItem(box, BoxTextId));
    watched->owner = GetWindow(box, GW_OWNER);
    int buttons[2] = {0, 0};
    EnumChildWindows(box, countVisibleButton, reinterpret_cast<LPARAM>(buttons));
    watched->okOnly = buttons[0] == 1 && buttons[1] == 1;
    const HICON icon = reinterpret_cast<HICON>(SendDlgItemMessageA(box, BoxIconId, STM_GETICON, 0, 0));
    watched->informationIcon = icon && icon == LoadIcon(nullptr, IDI_INFORMATION);
    // Posted, not sent, so the box handles it after this callback has returned.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

Box closeBoxDuring(const std::function<void()>& action)
{
    Box box;
    watched = &box;
    const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, lookForBox);
    action();
    KillTimer(nullptr, timer);
    watched = nullptr;
    return box;
}

std::wstring clipboardText()
{
    std::wstring text = L"(nothing on the clipboard)";
    if (!OpenClipboard(nullptr)) return L"(the clipboard cannot be opened)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The memory belongs to the clipboard, so the text is copied before it is unlocked and
            // the clipboard closed.
            text = chars;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

int differingPixels(const standin::Picture& a, const standin::Picture& b, const RECT& area)
{
    // -1 cannot be mistaken for a count, least of all for the 0 of equal pictures.
    if (a.width != b.width || a.height != b.height) return -1;
    int count = 0;
    for (int y = area.top; y < area.bottom && y < a.height; ++y)
        for (int x = area.left; x < area.right && x < a.width; ++x) count += a.at(x, y) != b.at(x, y);
    return count;
}

standin::Picture part(const standin::Picture& picture, int x, int y, int width, int height)
{
    standin::Picture cut;
    cut.width = width;
    cut.height = height;
    // Pixels are appended row by row. Cutting 4 columns at x = 8 from a picture 10 wide gives two
    // of its pixels and two zeros in each row that lies within it.
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            cut.pixels.push_back(row < picture.height && column < picture.width ? picture.at(column, row) : 0);
    return cut;
}

int pixelsOtherThan(const standin::Picture& picture, uint32_t colour, const RECT& area)
{
    int count = 0;
    for (int y = area.top; y < area.bottom && y < picture.height; ++y)
        for (int x = area.left; x < area.right && x < picture.width; ++x) count += picture.at(x, y) != colour;
    return count;
}

}  // namespace harness
