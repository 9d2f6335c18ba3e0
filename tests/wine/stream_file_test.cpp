// The stream's file as Wine hands it over: only a file on disk is read. A
// FIFO (made on the Unix side, with and without a writer) and a folder count
// as files that cannot be opened: the call returns at once, the document is
// empty, and the next paint shows an empty page.
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <string>

namespace {

constexpr int Width = 400;
constexpr int Height = 300;
const RECT TextArea{21, 21, Width, Height};

std::string lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += "\xD3\xE4\xC7\xE5\r\n";
    return text;
}

std::string tempPath(const std::string& name)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

// NPP_StreamAsFile with `path` after a document was shown; the page is
// blank at the next paint, and the call did not wait.
void checkNoDocument(harness::OpenInstance& open, const std::string& path, const std::string& what)
{
    open.deliver("prz-stream-file.prz", lines(10));
    const standin::Picture before = standin::captureClient(open.page.window);
    CHECK(harness::pixelsOtherThan(before, 0xFFFFFF, TextArea) > 100, what + ": a document shown first");

    NPStream stream{};
    harness::failIfItHangs("NPP_StreamAsFile with " + what, 10,
                           [&] { open.plugin.funcs.asfile(&open.instance.npp, &stream, path.c_str()); });
    CHECK_EQ(0, harness::differingPixels(before, standin::captureClient(open.page.window), TextArea),
             what + ": no repaint");
    InvalidateRect(open.page.window, nullptr, TRUE);
    CHECK_EQ(0, harness::pixelsOtherThan(standin::captureClient(open.page.window), 0xFFFFFF, TextArea),
             what + ": the next paint shows an empty document");
}

void filesThatAreNoDocument()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    const std::string fifo = tempPath("prz-stream-" + std::to_string(GetCurrentProcessId()) + ".fifo");
    const std::string folder = tempPath("prz-stream-" + std::to_string(GetCurrentProcessId()) + ".folder");
    const std::string unixFifo = harness::shellQuoted(harness::unixPath(fifo));
    {
        harness::OpenInstance open(plugin, Width, Height);
        if (harness::runUnixCommand("rm -f " + unixFifo + " && mkfifo " + unixFifo))
            checkNoDocument(open, fifo, "a FIFO without a writer");
        // A writer that holds the FIFO open (and writes nothing) for a while;
        // opened for reading and writing, so that its open never waits.
        if (harness::runUnixCommand("(sleep 20 1<>" + unixFifo + " </dev/null 2>/dev/null &)"))
            checkNoDocument(open, fifo, "a FIFO with a writer");
        if (CHECK(CreateDirectoryA(folder.c_str(), nullptr), "made " + folder))
            checkNoDocument(open, folder, "a folder");
    }
    harness::runUnixCommand("rm -f " + unixFifo);
    RemoveDirectoryA(folder.c_str());
    harness::stopPlugin(plugin);
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv, {{"files that are no document", filesThatAreNoDocument}});
}
