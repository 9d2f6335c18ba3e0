// What the installer test does in its prefix, as a user would, after a
// silent install:
//
//   installed_reader open DOCUMENT.prz READER.EXE
//       opens the document as a double-click does (the shell's "open" on
//       its association) and checks that READER.EXE shows it in a window;
//   installed_reader handoff PLUGIN.DLL DOCUMENT.prz READER.EXE
//       shows the document in an instance of the installed plug-in, presses
//       its first button and checks that READER.EXE shows the document in a
//       window while the button's command has returned.
//
// With a third file, TEXT.txt, each also copies the document's text from
// the window (Select All, Copy) and checks the clipboard holds that text.
// The window is closed afterwards; the exit status tells whether every
// expectation held.
#include "engine/identity.h"
#include "reader/menus.h"
#include "standin/paths.h"
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string fileNameOf(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

// The reader's window titled for this file, once it is there.
HWND readerWindow(const std::string& fileName)
{
    const std::wstring title = standin::widen(fileName) + L" - " PRZ_READER_NAME;
    HWND window = nullptr;
    for (int waited = 0; !window && waited < 60000; waited += 50) {
        window = FindWindowW(L"PrzReaderFrame", title.c_str());
        if (!window) Sleep(50);
    }
    return window;
}

std::string processImage(HWND window)
{
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    char path[MAX_PATH * 2] = "";
    DWORD size = sizeof path;
    if (process) QueryFullProcessImageNameA(process, 0, path, &size);
    if (process) CloseHandle(process);
    return path;
}

std::wstring utf8File(const std::string& path)
{
    const std::string bytes = harness::readFile(path);
    std::wstring text(bytes.size() + 1, L'\0');
    text.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), &text[0], int(text.size()))));
    return text;
}

// The window shows the document: the reader's program, on this file; the
// copy of its text is the text expected; it ends when its window closes.
void checkWindow(const std::string& fileName, const std::string& reader, const std::string& textFile)
{
    const HWND window = readerWindow(fileName);
    if (!CHECK(window != nullptr, "a reader window on " + fileName)) return;
    CHECK_EQ(0, lstrcmpiA(reader.c_str(), processImage(window).c_str()),
             "the installed reader shows it: " + processImage(window));
    if (!textFile.empty()) {
        OpenClipboard(nullptr);
        EmptyClipboard();
        CloseClipboard();
        SendMessageW(window, WM_COMMAND, reader::SelectAllCommand, 0);
        SendMessageW(window, WM_COMMAND, reader::CopyCommand, 0);
        CHECK(harness::clipboardText() == utf8File(textFile), "the clipboard holds the document's text");
    }
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    PostMessageW(window, WM_CLOSE, 0, 0);
    CHECK_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 30000), "the reader ends with its window");
    CloseHandle(process);
}

// The command line's files.
std::string document, program, text;

void openedThroughTheAssociation()
{
    const auto done = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", standin::widen(document).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    CHECK(done > 32, "the shell opens " + document + ": " + std::to_string(done));
    checkWindow(fileNameOf(document), program, text);
}

void handedOffByTheFirstButton()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    {
        harness::OpenInstance instance(plugin, 400, 300);
        const std::string bytes = harness::readFile(document);
        standin::deliverFile(plugin, instance.instance, document);
        const HWND button = GetDlgItem(instance.page.window, 0);
        CHECK(button != nullptr, "the first button");
        harness::failIfItHangs("the first button's command", 60, [&] {
            SendMessageA(instance.page.window, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), LPARAM(button));
        });
        CHECK_EQ(bytes, harness::readFile("c:\\Progra~1\\Vorand~1\\temp.prz"), "the document handed over");
        checkWindow("temp.prz", program, text);
    }
    harness::stopPlugin(plugin);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    const int files = what == "handoff" ? 3 : 2;
    if ((what == "open" || what == "handoff") && (argc == 2 + files || argc == 3 + files)) {
        if (what == "handoff") harness::pluginPath = argv[2];
        document = argv[argc == 2 + files ? argc - 2 : argc - 3];
        program = argv[argc == 2 + files ? argc - 1 : argc - 2];
        text = argc == 3 + files ? argv[argc - 1] : "";
        return what == "open" ? check::run({{"opened through the association", openedThroughTheAssociation}})
                              : check::run({{"handed off by the first button", handedOffByTheFirstButton}});
    }
    std::printf("usage: installed_reader open DOCUMENT READER [TEXT]\n"
                "       installed_reader handoff PLUGIN DOCUMENT READER [TEXT]\n");
    return 2;
}
