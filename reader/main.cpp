// PRZ Reader's program: a window for each document named on the command
// line (one empty window without any), until the last window closes.
//
// Started from a command interpreter that waits for it, as the plug-in's
// first button starts it, the program would hold the browser until its
// windows close. So the process started hands its documents to a process of
// its own making and ends as soon as that one has them open.
#include "reader/reader_window.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// The switch of the process that keeps the windows.
constexpr wchar_t KeeperSwitch[] = L"/windows";

std::vector<std::wstring> arguments()
{
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> result;
    for (int i = 1; list && i < count; ++i) result.push_back(list[i]);
    if (list) LocalFree(list);
    return result;
}

// The command line's text for one argument, quoted as CommandLineToArgvW reads it back.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring text = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

// Starts this program again to keep the windows; true once it has the
// documents open (it waits for input), false if it could not be started.
bool handOver(const std::vector<std::wstring>& files)
{
    wchar_t self[32768];
    const DWORD length = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
    if (length == 0 || length >= std::size(self)) return false;
    std::wstring command = quoted(self) + L" " + KeeperSwitch;
    for (const std::wstring& file : files) command += L" " + quoted(file);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(self, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    WaitForInputIdle(process.hProcess, 60000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    std::vector<std::wstring> files = arguments();
    const bool keeper = !files.empty() && files.front() == KeeperSwitch;
    if (keeper)
        files.erase(files.begin());
    else if (handOver(files))
        return 0;

    if (files.empty()) files.push_back(L"");
    for (const std::wstring& file : files) reader::openWindow(file);
    MSG message;
    while (reader::openWindows() > 0 && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (reader::translateShortcut(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
