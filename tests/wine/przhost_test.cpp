// przhost as a user runs it: a page with two embeds gives two instances, each
// with its own window, parameters and document, as its call log and its
// screenshot show; a lone document opens full-page; pages and files the DLL
// does not claim are refused before any of its code runs.
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string folder()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "prz-host-test\\";
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

std::string writeFile(const std::string& name, const std::string& bytes)
{
    return harness::writeTempFile("prz-host-test\\" + name, bytes);
}

struct Run {
    DWORD exitCode = DWORD(-1);
    std::string output;  // standard output and error
    std::vector<std::string> log;
};

// przhost.exe (beside the plug-in) with these arguments, its call log in
// log.txt, until it ends.
Run runPrzhost(const std::string& arguments)
{
    Run run;
    std::string pluginFolder = harness::pluginPath;
    pluginFolder.erase(pluginFolder.find_last_of('\\') + 1);
    const std::string logPath = folder() + "log.txt", outPath = folder() + "output.txt";
    DeleteFileA(logPath.c_str());
    std::string command = "\"" + pluginFolder + "przhost.exe\" --plugin \"" + harness::pluginPath + "\" --log \"" +
                          logPath + "\" " + arguments;

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = out;
    PROCESS_INFORMATION process{};
    if (CHECK(CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process),
              "przhost started: " + command)) {
        if (!CHECK_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 60000), "przhost ended by itself"))
            TerminateProcess(process.hProcess, 99);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    run.output = harness::readFile(outPath);
    std::istringstream lines(harness::readFile(logPath));
    for (std::string line; std::getline(lines, line);) run.log.push_back(line);
    return run;
}

// The first log line that starts with `start`; empty if none.
std::string logLine(const Run& run, const std::string& start)
{
    for (const std::string& line : run.log)
        if (line.compare(0, start.size(), start) == 0) return line;
    return "";
}

int logIndex(const Run& run, const std::string& start)
{
    for (size_t i = 0; i < run.log.size(); ++i)
        if (run.log[i].compare(0, start.size(), start) == 0) return int(i);
    return -1;
}

// The hwnd= field of a NPP_SetWindow line.
std::string windowOf(const std::string& line)
{
    const size_t at = line.find("hwnd=");
    return at == std::string::npos ? "" : line.substr(at + 5, line.find(' ', at) - at - 5);
}

standin::Picture readBmp(const std::string& path)
{
    standin::Picture picture;
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!CHECK(bitmap != nullptr, "Windows reads the screenshot " + path)) return picture;
    BITMAP b{};
    GetObjectA(bitmap, sizeof b, &b);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = b.bmWidth;
    info.bmiHeader.biHeight = -b.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    picture.width = b.bmWidth;
    picture.height = b.bmHeight;
    picture.pixels.resize(size_t(b.bmWidth) * size_t(b.bmHeight));
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, UINT(b.bmHeight), picture.pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(bitmap);
    for (uint32_t& p : picture.pixels) p &= 0xFFFFFF;
    return picture;
}

// The part of a picture at x, y of width × height.
standin::Picture part(const standin::Picture& picture, int x, int y, int width, int height)
{
    standin::Picture cut;
    cut.width = width;
    cut.height = height;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            cut.pixels.push_back(row < picture.height && column < picture.width ? picture.at(column, row) : 0);
    return cut;
}

// A mixed Persian and Latin paragraph, and a long document of numbered lines.
const std::string Mixed = "\xD3\xE4\xC7\xE5 PRZ \xC8\xD3\xE3 1996\n\xF7\xCA\xC7\xC8 \xE6\xE8";
std::string longDocument()
{
    std::string text;
    for (int i = 0; i < 40; ++i) text += "\xD3\xD7\xD1 " + std::to_string(i) + "\n";
    return text;
}

const char FirstTag[] = "<embed src=\"mixed.prz\" width=\"360\" height=\"150\" pcfont=\"2\" pcsize=\"30\" Extra='a &amp; b'>";
const char SecondTag[] = "<EMBED type=\"plugin/prz\" SRC=long.prz width=300 height=200 pcfont=4>";
const char FirstParams[] =
    "argc=6 \"src\"=\"mixed.prz\" \"width\"=\"360\" \"height\"=\"150\" \"pcfont\"=\"2\" \"pcsize\"=\"30\" \"Extra\"=\"a & b\" -> 0";
const char SecondParams[] =
    "argc=5 \"type\"=\"plugin/prz\" \"SRC\"=\"long.prz\" \"width\"=\"300\" \"height\"=\"200\" \"pcfont\"=\"4\" -> 0";

void twoEmbeds()
{
    const std::string dir = folder();
    writeFile("mixed.prz", Mixed);
    writeFile("long.prz", longDocument());
    const std::string page = writeFile("two.html", std::string("<html><head><title>Two</title></head><body>\n<p>") +
                                                       FirstTag + "</p>\n<p>" + SecondTag + "</p></body></html>\n");
    const Run run = runPrzhost("--scroll 2:3 --screenshot \"" + dir + "two.bmp\" \"" + page + "\"");
    CHECK_EQ(0u, run.exitCode, "exit status; output: " + run.output);

    // The host's own view of the calls.
    CHECK_EQ(0, logIndex(run, "NP_GetEntryPoints "), "first NP_GetEntryPoints");
    CHECK_EQ(1, logIndex(run, "NP_Initialize "), "then NP_Initialize");
    const std::string new1 = logLine(run, "NPP_New instance=1 "), new2 = logLine(run, "NPP_New instance=2 ");
    CHECK(new1.find("mode=NP_EMBED " + std::string(FirstParams)) != std::string::npos,
          "first instance: its tag's attributes as written, in order: " + new1);
    CHECK(new2.find("mode=NP_EMBED " + std::string(SecondParams)) != std::string::npos,
          "second instance: its tag's attributes: " + new2);
    const std::string window1 = logLine(run, "NPP_SetWindow instance=1 "),
                      window2 = logLine(run, "NPP_SetWindow instance=2 ");
    CHECK(window1.find(" x=8 y=8 width=360 height=150 -> 0") != std::string::npos, "first window's place: " + window1);
    CHECK(window2.find(" x=8 y=166 width=300 height=200 -> 0") != std::string::npos,
          "second window below the first: " + window2);
    CHECK(!windowOf(window1).empty() && windowOf(window1) != windowOf(window2), "a window each");
    CHECK(logLine(run, "NPP_StreamAsFile instance=1 ").find("mixed.prz\"") != std::string::npos, "first document");
    CHECK(logLine(run, "NPP_StreamAsFile instance=2 ").find("long.prz\"") != std::string::npos, "second document");
    CHECK(logLine(run, "NPP_NewStream instance=1 ").find("stype=3") != std::string::npos, "asked as a file");
    CHECK(logIndex(run, "NPP_Destroy instance=1 ") < logIndex(run, "NPP_Destroy instance=2 "), "destroyed in order");
    CHECK_EQ(int(run.log.size()) - 1, logIndex(run, "NP_Shutdown -> 0"), "NP_Shutdown last");

    // The screenshot: each embed's area is what that embed alone shows.
    const standin::Picture shot = readBmp(dir + "two.bmp");
    CHECK_EQ(std::string("376x374"), std::to_string(shot.width) + "x" + std::to_string(shot.height),
             "the page: both embeds with margins");
    const struct {
        const char* tag;
        const char* scroll;
        int x, y, width, height;
    } alone[] = {{FirstTag, "", 8, 8, 360, 150}, {SecondTag, "--scroll 3", 8, 166, 300, 200}};
    for (const auto& a : alone) {
        const std::string single = writeFile("one.html", std::string("<body>") + a.tag + "</body>");
        const Run one = runPrzhost(std::string(a.scroll) + " --screenshot \"" + dir + "one.bmp\" \"" + single + "\"");
        const standin::Picture embed = part(readBmp(dir + "one.bmp"), 8, 8, a.width, a.height);
        const standin::Picture inPage = part(shot, a.x, a.y, a.width, a.height);
        const std::string what = std::string("embed at y ") + std::to_string(a.y);
        CHECK(harness::pixelsOtherThan(inPage, 0xFFFFFF, RECT{21, 21, a.width, a.height}) > 200,
              what + ": its document is drawn");
        CHECK_EQ(0, harness::differingPixels(embed, inPage, RECT{0, 0, a.width, a.height}),
                 what + ": pixels that differ from the same embed alone");
    }
}

void fullPage()
{
    const std::string dir = folder();
    const std::string document = writeFile("lone.prz", Mixed);
    const Run run = runPrzhost("--size 320x200 --screenshot \"" + dir + "lone.bmp\" \"" + document + "\"");
    CHECK_EQ(0u, run.exitCode, "exit status; output: " + run.output);
    CHECK(logLine(run, "NPP_New instance=1 ").find("mode=NP_FULL argc=0 -> 0") != std::string::npos,
          "a full-page instance without parameters: " + logLine(run, "NPP_New instance=1 "));
    CHECK(logLine(run, "NPP_SetWindow instance=1 ").find(" x=0 y=0 width=320 height=200 -> 0") != std::string::npos,
          "the whole window: " + logLine(run, "NPP_SetWindow instance=1 "));
    const standin::Picture shot = readBmp(dir + "lone.bmp");
    CHECK_EQ(std::string("320x200"), std::to_string(shot.width) + "x" + std::to_string(shot.height), "screenshot size");
    CHECK(harness::pixelsOtherThan(shot, 0xFFFFFF, RECT{21, 21, 320, 200}) > 200, "the document is drawn");
}

// Refused before the DLL runs: no call into it is logged.
void refusals()
{
    const std::string dir = folder();
    const struct {
        const char* name;
        const char* file;
        const char* content;
        const char* message;  // a part of what przhost says
    } rows[] = {
        {"an embed of another type", "other.html", "<embed src=a.prz type=\"application/x-other\">",
         "type \"application/x-other\""},
        {"an extension not claimed", "text.html", "<embed src=\"a.prz\"><embed src=\"notes.txt\">", "extension .txt"},
        {"neither type nor src", "bare.html", "<embed width=100>", "neither a type nor a src"},
        {"a page without embeds", "empty.html", "<p>nothing</p><!-- <embed src=a.prz> -->", "no <embed>"},
        {"a lone file of another type", "notes.txt", "text", "extension .txt"},
    };
    for (const auto& row : rows) {
        const Run run = runPrzhost("\"" + writeFile(row.file, row.content) + "\"");
        CHECK_EQ(1u, run.exitCode, std::string(row.name) + ": refused");
        CHECK(run.output.find(row.message) != std::string::npos, std::string(row.name) + ": says why: " + run.output);
        CHECK(run.output.find("plugin/prz") != std::string::npos || std::string(row.file) == "bare.html" ||
                  std::string(row.file) == "empty.html",
              std::string(row.name) + ": names what the DLL claims");
        CHECK_EQ(0u, run.log.size(), std::string(row.name) + ": no call into the DLL");
    }
    const Run usage = runPrzhost("--bogus");
    CHECK_EQ(2u, usage.exitCode, "an unknown option");
    const Run help = runPrzhost("--help");
    CHECK_EQ(0u, help.exitCode, "--help");
    CHECK(help.output.find("--screenshot") != std::string::npos, "--help lists the options");
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv,
                         {
                             {"two embeds", twoEmbeds},
                             {"a lone document, full page", fullPage},
                             {"refusals", refusals},
                         });
}
