// The three buttons in a real prefix: the hand-off writes the temporary file
// in the viewer's folder and really runs the viewer (a stand-in of ours that
// records what it got); without a file to write, or on a full disk, the
// error box and nothing run; the export notice and the credit box, found and
// closed.
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

const std::string Folder = "C:\\Program Files\\Vorandel";
const std::string TempFile = Folder + "\\temp.prz";
const std::string ViewerArgs = Folder + "\\viewer-args.txt";
const std::string ViewerSaw = Folder + "\\viewer-saw.prz";
const std::string ViewerArgument = "c:\\PROGRA~1\\VORAND~1\\temp.prz";

// Every byte the intake keeps, a NUL and CR LF among them.
const std::string Document("\xC8\xD3\xE3 PRZ 12\r\n\x00\xC7\xE1\xE1\xFF", 17);

constexpr int ViewerButton = 0, ExportButton = 1, AboutButton = 2;

void removeFolder()
{
    for (const std::string& file : {TempFile, ViewerArgs, ViewerSaw, Folder + "\\VORANDEL.EXE"})
        DeleteFileA(file.c_str());
    RemoveDirectoryA(TempFile.c_str());  // where a test made it a folder
    RemoveDirectoryA(Folder.c_str());
}

std::string besideThisProgram(const char* name)
{
    char self[MAX_PATH];
    std::string path(self, GetModuleFileNameA(nullptr, self, MAX_PATH));
    return path.erase(path.find_last_of('\\') + 1) + name;
}

// The viewer's folder with the stand-in as VORANDEL.EXE, and nothing else.
bool installViewer()
{
    removeFolder();
    return CHECK(CreateDirectoryA(Folder.c_str(), nullptr), "created " + Folder) &&
           CHECK(CopyFileA(besideThisProgram("fake_viewer.exe").c_str(), (Folder + "\\VORANDEL.EXE").c_str(), FALSE),
                 "viewer installed") &&
           CHECK_EQ(DWORD(FILE_ATTRIBUTE_DIRECTORY),
                    GetFileAttributesA("C:\\PROGRA~1\\VORAND~1") & FILE_ATTRIBUTE_DIRECTORY,
                    "the prefix gives the folder its short name C:\\PROGRA~1\\VORAND~1");
}

// One instance in a page, with a document if one is given.
struct Viewer : harness::OpenInstance {
    Viewer(standin::Plugin& plugin, const std::string* document = nullptr) : OpenInstance(plugin, 400, 300)
    {
        if (document) deliver("prz-buttons.prz", *document);
    }

    // WM_COMMAND as the button sends it when clicked; the box it opens, if any.
    harness::Box click(int id)
    {
        HWND button = nullptr;
        for (HWND child = GetWindow(page.window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char name[16] = "";
            GetClassNameA(child, name, sizeof name);
            if (GetDlgCtrlID(child) == id && lstrcmpiA(name, "Button") == 0) button = child;
        }
        if (id <= AboutButton) CHECK(button != nullptr, "button " + std::to_string(id));
        return harness::closeBoxDuring([&] {
            SendMessageA(page.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        });
    }
};

void checkBox(const harness::Box& box, HWND owner, const std::string& caption, const std::string& what)
{
    if (!CHECK(box.seen, what + ": a message box")) return;
    CHECK_EQ(caption, box.caption, what + ": caption");
    // Windows makes the top-level window of the one given the box's owner.
    CHECK_EQ(static_cast<const void*>(GetAncestor(owner, GA_ROOT)), static_cast<const void*>(box.owner),
             what + ": owned by the instance's window");
    CHECK(box.okOnly, what + ": an OK button only");
    CHECK(box.informationIcon, what + ": the information icon");
}

// The hand-off writes exactly the loaded bytes and runs the viewer on them;
// a later one overwrites the file, also with an empty document.
void handOff()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin) || !installViewer()) return;
    {
        Viewer viewer(plugin, &Document);
        CHECK(!viewer.click(ViewerButton).seen, "no box");
        CHECK_EQ(Document, harness::readFile(TempFile), "the temporary file holds the loaded bytes");
        CHECK_EQ(ViewerArgument + "\n", harness::readFile(ViewerArgs), "the viewer ran with the temporary file");
        CHECK_EQ(Document, harness::readFile(ViewerSaw), "the file was complete while the viewer ran");
    }
    {
        const std::string shorter = "\xD3\xE4\xC7\xE5";
        Viewer viewer(plugin, &shorter);
        viewer.click(ViewerButton);
        CHECK_EQ(shorter, harness::readFile(TempFile), "a second hand-off overwrites the file");
        CHECK_EQ(shorter, harness::readFile(ViewerSaw), "and the viewer saw the new document");
    }
    {
        DeleteFileA(ViewerArgs.c_str());
        Viewer viewer(plugin);
        viewer.click(ViewerButton);
        CHECK_EQ(std::string(), harness::readFile(TempFile), "before any document: an empty file");
        CHECK_EQ(ViewerArgument + "\n", harness::readFile(ViewerArgs), "and the viewer still runs");
    }
    removeFolder();
    harness::stopPlugin(plugin);
}

// No temporary file to be had: the error box, and nothing runs.
void noFileNoViewer()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    removeFolder();
    {
        Viewer viewer(plugin, &Document);
        const harness::Box box = viewer.click(ViewerButton);
        checkBox(box, viewer.page.window, "Plugin Error", "viewer's folder missing");
        CHECK_EQ(std::string("Could not create file"), box.text, "the error's text");
    }
    if (installViewer() && CHECK(CreateDirectoryA(TempFile.c_str(), nullptr), "temp.prz made a folder")) {
        Viewer viewer(plugin, &Document);
        const harness::Box box = viewer.click(ViewerButton);
        checkBox(box, viewer.page.window, "Plugin Error", "temporary file not writable");
        CHECK_EQ(std::string("Could not create file"), box.text, "the error's text");
        CHECK_EQ(std::string(harness::missing), harness::readFile(ViewerArgs), "the viewer did not run");
    }
    removeFolder();
    harness::stopPlugin(plugin);
}

// A temporary file that cannot be written whole, here on a full disk (the
// file is /dev/full on the Unix side), is reported as one that cannot be
// created, and the viewer does not run.
void fullDisk()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin) || !installViewer()) return;
    const std::string unixTemp = harness::shellQuoted(harness::unixPath(TempFile));
    if (harness::runUnixCommand("ln -s /dev/full " + unixTemp)) {
        Viewer viewer(plugin, &Document);
        const harness::Box box = viewer.click(ViewerButton);
        checkBox(box, viewer.page.window, "Plugin Error", "disk full");
        CHECK_EQ(std::string("Could not create file"), box.text, "the error's text");
        CHECK_EQ(std::string(harness::missing), harness::readFile(ViewerArgs), "the viewer did not run");
    }
    harness::runUnixCommand("rm -f " + unixTemp);
    removeFolder();
    harness::stopPlugin(plugin);
}

// "Export" and "About" show their boxes and nothing else.
void noticeAndCredits()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin) || !installViewer()) return;
    {
        Viewer viewer(plugin, &Document);
        const harness::Box notice = viewer.click(ExportButton);
        checkBox(notice, viewer.page.window, "Plugin Export", "Export");
        CHECK_EQ(std::string("Supported in later version.Use Vorandel."), notice.text, "the export notice");

        const harness::Box credits = viewer.click(AboutButton);
        checkBox(credits, viewer.page.window, "Plugin Design", "About");
        const std::string& text = credits.text;
        CHECK_EQ(6, int(std::count(text.begin(), text.end(), '\n')), "seven lines");
        CHECK(!text.empty() && text.back() != '\n' && text.find("\n\n") == std::string::npos,
              "single line feeds between them, none after the last");
        CHECK(text.find("1996") != std::string::npos, "the year 1996");

        CHECK(!viewer.click(3).seen, "id 3: nothing");
    }
    CHECK_EQ(std::string(harness::missing), harness::readFile(TempFile), "no file written");
    CHECK_EQ(std::string(harness::missing), harness::readFile(ViewerArgs), "no viewer run");
    removeFolder();
    harness::stopPlugin(plugin);
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv,
                         {
                             {"hand-off to the viewer", handOff},
                             {"no temporary file, no viewer", noFileNoViewer},
                             {"a full disk, no viewer", fullDisk},
                             {"export notice and credits", noticeAndCredits},
                         });
}
