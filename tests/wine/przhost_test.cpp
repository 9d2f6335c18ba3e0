// przhost as a user runs it: a page with two embeds gives two instances, each
// with its own window, parameters and document, as its call log and its
// screenshot show; a lone document opens full-page, with the parameters it is
// given; pages and files the DLL does not claim, missing documents and window
// sizes the display cannot give are refused before any of its code runs;
// documents it will not show as meant are warned about; a scroll past the
// end stops there; pages that name devices or ask for too much end at once,
// with the status that says what was shown.
#include "engine/engine.h"
#include "engine/identity.h"
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The path returned ends in a backslash, as GetTempPathA's does, so callers append bare file
// names. The folder is made on the first call; on later ones CreateDirectoryA fails because it is
// there already, and that result is ignored.
std::string folder()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "prz-host-test\\";
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

// Puts the file under the same subfolder that folder() names but does not call folder() itself;
// every test here calls that first. The path returned goes straight onto przhost's command line.
std::string writeFile(const std::string& name, const std::string& bytes)
{
    return harness::writeTempFile("prz-host-test\\" + name, bytes);
}

// What one run left behind. The exit code starts as DWORD(-1) and stays so when the process could
// not be started, so it cannot pass for one of the statuses 0, 1, 2 or 4 that the tests expect.
struct Run {
    DWORD exitCode = DWORD(-1);
    std::string output;  // standard output and error
    std::vector<std::string> log;
};

// przhost.exe (beside the plug-in) with these arguments, its call log in
// log.txt, until it ends. Each run writes its output to a file of its own:
// the desktop process Wine starts with the first window inherits that run's
// standard handles and holds the file open.
Run runPrzhost(const std::string& arguments)
{
    // Counts the runs of this whole test process, not of one test, so that no two of them share an
    // output file name.
    static int runs = 0;
    Run run;
    // Keeps the path up to and including its last backslash. With none in it, npos + 1 wraps to 0,
    // everything is erased and przhost.exe is named without a folder.
    std::string pluginFolder = harness::pluginPath;
    pluginFolder.erase(pluginFolder.find_last_of('\\') + 1);
    const std::string logPath = folder() + "log.txt", outPath = folder() + "output" + std::to_string(++runs) + ".txt";
    // The log has a fixed name, so the last run's must go first: a run that is refused before any
    // call would otherwise seem to have logged the calls of the run before it, and refusals()
    // counts on finding no lines.
    DeleteFileA(logPath.c_str());
    // The two paths are quoted here, but `arguments` is appended as it stands: callers quote any
    // path of their own that may hold spaces.
    std::string command = "\"" + pluginFolder + "przhost.exe\" --plugin \"" + harness::pluginPath + "\" --log \"" +
                          logPath + "\" " + arguments;

    // The child gets the output file only if both hold: the handle is marked inheritable here, and
    // CreateProcessA is told to pass handles on.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // One handle serves both streams, so errors and normal output land in one file and one string,
    // and a test can look for a message without knowing which stream it went to.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = out;
    PROCESS_INFORMATION process{};
    if (CHECK(CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process),
              "przhost started: " + command)) {
        // A run that hangs fails this check after 60 seconds and is ended with 99, a status no
        // test expects, so the tests after it still get their turn.
        if (!CHECK_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 60000), "przhost ended by itself"))
            TerminateProcess(process.hProcess, 99);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    run.output = harness::readFile(outPath);
    // This fails while another process still holds the file, which was opened without delete
    // sharing. The result is ignored: the file is then left behind, and the next run has a new
    // number.
    DeleteFileA(outPath.c_str());
    std::istringstream lines(harness::readFile(logPath));
    // getline gives no extra empty line after the last newline, so the size of the log is the
    // number of lines written, which twoEmbeds() needs to tell the last one.
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // written in text mode
        run.log.push_back(line);
    }
    return run;
}

// The first log line that starts with `start`; empty if none.
std::string logLine(const Run& run, const std::string& start)
{
    // A prefix match; a line shorter than `start` simply does not match. Callers end a number with
    // a space, as in "instance=1 ", so that instance 10 is not taken for instance 1.
    for (const std::string& line : run.log)
        if (line.compare(0, start.size(), start) == 0) return line;
    return "";
}

// Like logLine, but gives the position of the first match, counted from 0, or -1 if there is none:
// for checks on the order of calls.
int logIndex(const Run& run, const std::string& start)
{
    for (size_t i = 0; i < run.log.size(); ++i)
        if (run.log[i].compare(0, start.size(), start) == 0) return int(i);
    return -1;
}

// The hwnd= field of a NPP_SetWindow line.
std::string windowOf(const std::string& line)
{
    // The 5 is the length of "hwnd=". In "hwnd=1A2B x=8" the field starts at 0 and the space is at
    // 9, so 9 - 0 - 5 = 4 characters are taken, "1A2B". At the end of a line there is no space;
    // the length is then huge and substr stops at the end.
    const size_t at = line.find("hwnd=");
    return at == std::string::npos ? "" : line.substr(at + 5, line.find(' ', at) - at - 5);
}

// Loads the file through Windows itself, so a malformed bitmap fails here, then has GDI convert it
// to 32 bits a pixel whatever depth it was saved in. On failure the check is reported and the
// picture returned is empty.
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
    // A negative height asks for the rows from the top down; a positive one would give them bottom
    // first, and every y used in the tests would count from the wrong edge.
    info.bmiHeader.biHeight = -b.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    picture.width = b.bmWidth;
    picture.height = b.bmHeight;
    // At 32 bits a pixel the rows need no padding, so width × height values are exactly what
    // GetDIBits fills.
    picture.pixels.resize(size_t(b.bmWidth) * size_t(b.bmHeight));
    // GetDIBits needs a device context, and the bitmap must not be selected into one at the time;
    // the screen's will do, and it is released before the bitmap is deleted.
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, UINT(b.bmHeight), picture.pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(bitmap);
    // The top byte of a 32-bit BI_RGB pixel means nothing and may hold anything. Clearing it lets
    // pixels be compared as whole numbers, with 0xFFFFFF for white.
    for (uint32_t& p : picture.pixels) p &= 0xFFFFFF;
    return picture;
}

// The part of a picture at x, y of width × height.
standin::Picture part(const standin::Picture& picture, int x, int y, int width, int height)
{
    // The cut always has width × height pixels, row by row. Those past the right or bottom edge of
    // the source come out 0, black, so a screenshot that is too small shows up as differing pixels
    // and not as a read out of bounds. Only these two edges are tested: x and y must not be
    // negative.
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
// Forty lines, far more than a window 200 pixels high shows at once, each ending in its own
// number, 0 to 39, so that pictures at different scroll positions can be told apart.
std::string longDocument()
{
    std::string text;
    for (int i = 0; i < 40; ++i) text += "\xD3\xD7\xD1 " + std::to_string(i) + "\n";
    return text;
}

// The two tags differ on purpose in how they are written: quoted with double quotes, single quotes
// or not at all, names in either case, one value with an entity, and the plug-in found by the
// extension of src in the first and by type in the second.
const char FirstTag[] = "<embed src=\"mixed.prz\" width=\"360\" height=\"150\" pcfont=\"2\" pcsize=\"30\" Extra='a &amp; b'>";
const char SecondTag[] = "<EMBED type=\"plugin/prz\" SRC=long.prz width=300 height=200 pcfont=4>";
// Names keep their case and the order of the tag, quotes are gone and &amp; has become &. The
// count takes in every attribute, src and type too: 6 here, 5 in the second. The final 0 is what
// NPP_New returned.
const char FirstParams[] =
    "argc=6 \"src\"=\"mixed.prz\" \"width\"=\"360\" \"height\"=\"150\" \"pcfont\"=\"2\" \"pcsize\"=\"30\" \"Extra\"=\"a & b\" -> 0";
const char SecondParams[] =
    "argc=5 \"type\"=\"plugin/prz\" \"SRC\"=\"long.prz\" \"width\"=\"300\" \"height\"=\"200\" \"pcfont\"=\"4\" -> 0";

// Shows the page once with both embeds and checks the log and the screenshot, then shows each
// embed on a page of its own and compares its picture with its area in the first.
void twoEmbeds()
{
    const std::string dir = folder();
    writeFile("mixed.prz", Mixed);
    writeFile("long.prz", longDocument());
    const std::string page = writeFile("two.html", std::string("<html><head><title>Two</title></head><body>\n<p>") +
                                                       FirstTag + "</p>\n<p>" + SecondTag + "</p></body></html>\n");
    // Scrolls the second instance by 3 and leaves the first where it is; the run of the second
    // embed alone below has to scroll by the same 3 to match.
    const Run run = runPrzhost("--scroll 2:3 --screenshot \"" + dir + "two.bmp\" \"" + page + "\"");
    CHECK_EQ(0u, run.exitCode, "exit status; output: " + run.output);
    CHECK(run.output.find("warning") == std::string::npos, "nothing to warn about, every face there: " + run.output);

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
    // The y is the top margin of 8, the first embed's height of 150 and a gap of 8: 166.
    CHECK(window2.find(" x=8 y=166 width=300 height=200 -> 0") != std::string::npos,
          "second window below the first: " + window2);
    // The first half matters: a line without the field gives an empty string, which would differ
    // from a real window and pass the second half.
    CHECK(!windowOf(window1).empty() && windowOf(window1) != windowOf(window2), "a window each");
    CHECK(logLine(run, "NPP_StreamAsFile instance=1 ").find("mixed.prz\"") != std::string::npos, "first document");
    CHECK(logLine(run, "NPP_StreamAsFile instance=2 ").find("long.prz\"") != std::string::npos, "second document");
    // 3 is NP_ASFILE of the plug-in API: the plug-in wants the document as a file on disk, which
    // is why NPP_StreamAsFile is looked for above.
    CHECK(logLine(run, "NPP_NewStream instance=1 ").find("stype=3") != std::string::npos, "asked as a file");
    CHECK(logIndex(run, "NPP_Destroy instance=1 ") < logIndex(run, "NPP_Destroy instance=2 "), "destroyed in order");
    // logIndex gives the first match, so this also says that no earlier line logs a successful
    // NP_Shutdown.
    CHECK_EQ(int(run.log.size()) - 1, logIndex(run, "NP_Shutdown -> 0"), "NP_Shutdown last");

    // The screenshot: each embed's area is what that embed alone shows.
    const standin::Picture shot = readBmp(dir + "two.bmp");
    // Width: 8 + 360 + 8 = 376, from the wider embed. Height: the second embed's top at 166, its
    // 200 and a margin of 8 make 374.
    CHECK_EQ(std::string("376x374"), std::to_string(shot.width) + "x" + std::to_string(shot.height),
             "the page: both embeds with margins");
    // x and y are the embed's place on the shared page. On a page of its own each sits at 8, 8,
    // and the second is instance 1 there, so its scroll is given without an instance number.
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
        // Needed beside the comparison below, which two blank pictures would pass. The rectangle
        // begins at 21, 21 to leave out the top and left edges, so that something drawn only there
        // does not count as the document.
        CHECK(harness::pixelsOtherThan(inPage, 0xFFFFFF, RECT{21, 21, a.width, a.height}) > 200,
              what + ": its document is drawn");
        CHECK_EQ(0, harness::differingPixels(embed, inPage, RECT{0, 0, a.width, a.height}),
                 what + ": pixels that differ from the same embed alone");
    }
}

// The document itself is given in place of a page. It has no tag, so there are no attributes to
// pass on and no margins: the window starts at 0, 0 and is exactly as large as --size asks.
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

    // Without a tag, --param is the source of the parameters; the log must show them in the order
    // of the command line.
    const Run given =
        runPrzhost("--param pcfont=3 --param pcsize=40 --screenshot \"" + dir + "lone.bmp\" \"" + document + "\"");
    CHECK_EQ(0u, given.exitCode, "with parameters; output: " + given.output);
    CHECK(logLine(given, "NPP_New instance=1 ").find("mode=NP_FULL argc=2 \"pcfont\"=\"3\" \"pcsize\"=\"40\" -> 0") !=
              std::string::npos,
          "the full-page instance gets --param's: " + logLine(given, "NPP_New instance=1 "));
}

// A scroll past the end stops there, after as many clicks as the end takes:
// the same picture as that many, and one click fewer is not stopped short.
void scrollPastTheEnd()
{
    const std::string dir = folder();
    const std::string document = writeFile("long.prz", longDocument());
    // Each call is a new przhost that starts at the top of the document, so the counts of the runs
    // can be compared directly.
    const auto scrolled = [&](const std::string& lines, const std::string& shot) {
        return runPrzhost("--size 300x200 --scroll " + lines + " --screenshot \"" + dir + shot + "\" \"" + document +
                          "\"");
    };
    // Asks for far more clicks than 40 lines can take; the log then tells how many were really
    // made, and the two runs below are built from that number.
    const Run past = scrolled("100000", "past.bmp");
    CHECK_EQ(0u, past.exitCode, "exit status; output: " + past.output);
    const std::string line = logLine(past, "WM_VSCROLL ");
    int clicks = 0;
    // The result is 1 only if the text up to the number matches and a number follows. Otherwise
    // `clicks` stays 0 and the range check below fails too.
    CHECK_EQ(1, std::sscanf(line.c_str(), "WM_VSCROLL instance=1 SB_LINEDOWN times=%d", &clicks), "logged: " + line);
    // A range and not a number, as the exact count depends on how many lines fit into the window.
    CHECK(clicks > 20 && clicks < 100, "stopped at the end of 40 lines: " + line);
    const Run exact = scrolled(std::to_string(clicks), "exact.bmp");
    CHECK_EQ(0, harness::differingPixels(readBmp(dir + "past.bmp"), readBmp(dir + "exact.bmp"), RECT{0, 0, 300, 200}),
             "pixels that differ from a scroll of " + std::to_string(clicks));
    // If the end had been found too early or too late, the count from the first run would be off;
    // here one click fewer must be logged as asked. The whole line is compared, so nothing may
    // follow the number.
    const Run fewer = scrolled(std::to_string(clicks - 1), "fewer.bmp");
    CHECK_EQ("WM_VSCROLL instance=1 SB_LINEDOWN times=" + std::to_string(clicks - 1), logLine(fewer, "WM_VSCROLL "),
             "a scroll that ends before the end is made in full");
}

// Shown all the same, with a warning that says what is wrong and what to do.
void warnings()
{
    const std::string dir = folder();
    // Grown by 4 bytes at a time until it is over prz::MaxDocumentBytes, so it ends 1 to 4 bytes
    // past the limit, just enough to be cut.
    std::string oversize;
    while (oversize.size() <= size_t(prz::MaxDocumentBytes)) oversize += "\xD3\xD7\xD1 ";
    // The binary row gives its length, 4, because a string made from the literal alone would end
    // at the zero byte and hold one byte.
    const struct {
        const char* name;
        std::string content;
        const char* message;  // a part of the warning
    } rows[] = {
        {"oversize.prz", oversize, "the plug-in shows its first 31999 only"},
        {"utf8.prz", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85\n", "looks like UTF-8 text"},
        {"binary.prz", std::string("\xD3\0\x01\x02", 4), "looks like binary data"},
    };
    for (const auto& row : rows) {
        const Run run =
            runPrzhost("--screenshot \"" + dir + "warned.bmp\" \"" + writeFile(row.name, row.content) + "\"");
        // A warning does not change the exit status: it stays 0, as for a document shown without
        // one.
        CHECK_EQ(0u, run.exitCode, std::string(row.name) + ": shown; output: " + run.output);
        CHECK(run.output.find("warning: ") != std::string::npos && run.output.find(row.message) != std::string::npos,
              std::string(row.name) + ": says so: " + run.output);
        // The converter is asked for in the UTF-8 and binary rows; the oversize row passes here
        // without it.
        CHECK(std::string(row.name) == "oversize.prz" || run.output.find("convert it with prz-convert") != std::string::npos,
              std::string(row.name) + ": names the converter: " + run.output);
    }
}

// A page or a document that names what is no document, or asks for more
// than przhost gives, ends at once with a status that says so: 1 when
// nothing was shown, 4 when an embed was not; what can be shown is.
void hostilePages()
{
    const std::string dir = folder();
    // Makes the links with the Unix ln, so the path has to be translated first, and both names are
    // quoted for the shell. -f and -n replace a link left by an earlier run instead of failing or
    // following it.
    const auto link = [&](const std::string& name, const std::string& target) {
        const std::string path = dir + name;
        harness::runUnixCommand("ln -sfn " + harness::shellQuoted(target) + " " +
                                harness::shellQuoted(harness::unixPath(path)));
        return path;
    };
    // /dev/zero has no end: a przhost that read it to the end would never finish, and runPrzhost
    // would stop it after its 60 seconds.
    const std::string zeroPage = link("zero.html", "/dev/zero"), zeroDocument = link("zero.prz", "/dev/zero");
    link("random.prz", "/dev/urandom");
    const std::string huge = dir + "huge.html";
    // 17 × 1,048,576 = 17,825,792 bytes, the number the message must give, and 1 MiB over the
    // limit. truncate sets the size without any data being written.
    harness::runUnixCommand("truncate -s 17M " + harness::shellQuoted(harness::unixPath(huge)));
    writeFile("mixed.prz", Mixed);
    // a0 to a999 are 1000 attributes; with src and the one --param of that row this makes the 1002
    // the message names.
    std::string attributes;
    for (int i = 0; i < 1000; ++i) attributes += " a" + std::to_string(i) + "=x";
    std::string many = "<title>many</title>";  // 166,000 embeds in some 8 MB
    // A tag is at most 49 bytes long, so the page stays well under 16 MiB and meets the limit on
    // embeds, not the one on size.
    for (int i = 0; i < 166000; ++i) many += "<embed type=plugin/prz width=4 height=4 n=" + std::to_string(i) + ">";

    const std::string words = "--words \"" + dir + "words.txt\" ";
    // An embed whose document cannot be had still gets its instance, so the two counts differ: the
    // page of devices makes 5 instances but hands over one document, mixed.prz. The embeds of the
    // crowded page have no src, hence 1000 instances and no documents. With status 1 both are 0.
    const struct {
        const char* name;
        std::string page;  // a page or a document
        std::string options;
        unsigned status;
        std::vector<const char*> messages;  // parts of what przhost says
        int documents;                      // documents handed to the plug-in
        int instances;
    } rows[] = {
        {"a page that is a device", zeroPage, "", 1, {"zero.html is no file (a device, a pipe or a folder)"}, 0, 0},
        {"a document that is a device", zeroDocument, "", 1, {"zero.prz is no file"}, 0, 0},
        {"a page over 16 MiB", huge, "", 1, {"huge.html is 17825792 bytes long; przhost reads pages of up to 16 MiB"},
         0, 0},
        {"an embed of too many attributes", writeFile("attributes.html", "<embed src=mixed.prz" + attributes + ">"),
         "--param pcfont=2 ", 1, {"has 1002 attributes with the --param's; an instance gets at most 1000"}, 0, 0},
        {"embeds of devices",
         writeFile("devices.html", "<embed src=zero.prz><embed src=\"file:///Z:/dev/urandom\" type=plugin/prz><embed src=random.prz>"
                                   "<embed src=\"Z:\\proc\\self\\mem\" type=plugin/prz><embed src=mixed.prz>"),
         words, 4,
         {"zero.prz is no file (a device, a pipe or a folder); instance 1 gets no document",
          "Z:\\dev\\urandom is no file (a device, a pipe or a folder); instance 2 gets no document",
          "random.prz is no file (a device, a pipe or a folder); instance 3 gets no document",
          "Z:\\proc\\self\\mem cannot be read; instance 4 gets no document"},
         1, 5},
        {"a page of too many embeds", writeFile("many.html", many), words, 4,
         {"many.html has more than 1000 embeds; przhost shows the first 1000 only"}, 0, 1000},
        {"a missing document and a remote one",
         writeFile("broken.html", "<embed src=no-such.prz><embed src=\"http://example.org/a.prz\">"), words, 4,
         {"no-such.prz is missing; instance 1 gets no document",
          "\"http://example.org/a.prz\" is no local file (only files and file: URLs are opened); instance 2 gets no "
          "document"},
         0, 2},
    };
    for (const auto& row : rows) {
        const Run run = runPrzhost(row.options + "\"" + row.page + "\"");
        // The output may be very long when there are many embeds, so what a failed check prints is
        // cut to 2000 characters; the search for the messages below uses all of it.
        CHECK_EQ(row.status, run.exitCode, std::string(row.name) + ": status; output: " + run.output.substr(0, 2000));
        for (const char* message : row.messages)
            CHECK(run.output.find(message) != std::string::npos,
                  std::string(row.name) + ": says \"" + message + "\": " + run.output.substr(0, 2000));
        int documents = 0, instances = 0;
        // 17 and 8 are the lengths of the two names with their space. The space keeps
        // "NPP_NewStream" from counting as "NPP_New". A comparison adds 1 when true, and an
        // instance counts only if its NPP_New returned 0.
        for (const std::string& line : run.log) {
            documents += line.compare(0, 17, "NPP_StreamAsFile ") == 0;
            instances += line.compare(0, 8, "NPP_New ") == 0 && line.find(" -> 0") != std::string::npos;
        }
        CHECK_EQ(row.documents, documents, std::string(row.name) + ": documents handed to the plug-in");
        CHECK_EQ(row.instances, instances, std::string(row.name) + ": instances made");
    }
    // Takes away the links to devices and the two large pages; the small files stay and are
    // written anew by the next run.
    for (const char* made : {"zero.html", "zero.prz", "random.prz", "huge.html", "many.html"})
        DeleteFileA((dir + made).c_str());
}

// Refused before the DLL runs: no call into it is logged.
void refusals()
{
    const std::string dir = folder();
    const std::string shot = "--screenshot \"" + dir + "refused.bmp\" ";
    // One embed that is not claimed refuses the whole page, even after one that is, and an embed
    // inside an HTML comment is none. The tall page's window is its embed with a margin of 8 on
    // every side: 100 + 16 = 116 by 5000 + 16 = 5016. The 8000x8000 window is within the limits of
    // --size, up to 8192, and is refused for the display alone.
    const struct {
        const char* name;
        const char* file;
        const char* content;  // null: the file is missing
        std::string options;
        std::string message;  // a part of what przhost says
        bool namesClaim;      // the message names what the DLL claims
    } rows[] = {
        {"an embed of another type", "other.html", "<embed src=a.prz type=\"application/x-other\">", "",
         "type \"application/x-other\"", true},
        {"an extension not claimed", "text.html", "<embed src=\"a.prz\"><embed src=\"notes.txt\">", "",
         "extension .txt", true},
        {"neither type nor src", "bare.html", "<embed width=100>", "", "neither a type nor a src", false},
        {"a page without embeds", "empty.html", "<p>nothing</p><!-- <embed src=a.prz> -->", "", "no <embed>", false},
        {"a lone file of another type", "notes.txt", "text", "", "extension .txt", true},
        {"a missing document", "missing.prz", nullptr, "", "the document " + dir + "missing.prz is missing", false},
        {"a window larger than the display", "big.prz", "\xD3\xD7\xD1", "--size 8000x8000 " + shot,
         "a window of 8000x8000 (--size) does not fit this display", false},
        {"a window smaller than the display allows", "small.prz", "\xD3\xD7\xD1", "--size 1x1 " + shot,
         "a window of 1x1 (--size) does not fit this display", false},
        {"a page taller than the display, shot", "tall.html", "<embed src=a.prz width=100 height=5000>", shot,
         "a window of 116x5016 (the page with its embeds) does not fit this display", false},
    };
    for (const auto& row : rows) {
        const std::string file = row.content ? writeFile(row.file, row.content) : dir + row.file;
        // A file left by an earlier run would make this row test something else.
        if (!row.content) DeleteFileA(file.c_str());
        const Run run = runPrzhost(row.options + "\"" + file + "\"");
        CHECK_EQ(1u, run.exitCode, std::string(row.name) + ": refused");
        CHECK(run.output.find(row.message) != std::string::npos, std::string(row.name) + ": says why: " + run.output);
        // Holds at once for rows that do not ask for it; the others must name the plug-in's type.
        CHECK(!row.namesClaim || run.output.find("plugin/prz") != std::string::npos,
              std::string(row.name) + ": names what the DLL claims");
        CHECK_EQ(0u, run.log.size(), std::string(row.name) + ": no call into the DLL");
    }
    // Wrong options give 2, where bad input gives 1. x.prz is never written here: the size, 9000
    // against at most 8192, is refused whether the document exists or not.
    const Run limits = runPrzhost("--size 9000x600 x.prz");
    CHECK_EQ(2u, limits.exitCode, "a --size past its limits");
    CHECK(limits.output.find("each from 1 to 8192") != std::string::npos, "says its limits: " + limits.output);
    const Run usage = runPrzhost("--bogus");
    CHECK_EQ(2u, usage.exitCode, "an unknown option");
    const Run help = runPrzhost("--help");
    CHECK_EQ(0u, help.exitCode, "--help");
    CHECK(help.output.find("--screenshot") != std::string::npos, "--help lists the options");
    for (const char* status : {"0  every embed shown", "1  bad input", "2  wrong usage",
                               "4  shown in part"})
        CHECK(help.output.find(status) != std::string::npos, std::string("--help gives the exit status ") + status);
    const Run version = runPrzhost("--version");
    CHECK_EQ(0u, version.exitCode, "--version");
    // The whole output is compared, so nothing else may appear on either stream. It is read back
    // as written, hence \r\n. The two macros must be string literals, as they are joined with the
    // text around them at compile time.
    CHECK_EQ(std::string("przhost (" PRZ_PRODUCT_NAME ") " PRZ_VERSION_STRING "\r\n"), version.output,
             "the version resource's version");
}

}  // namespace

// The tests share one folder and some file names, but each writes the files it needs, so they do
// not depend on this order. They must run one at a time, though: every run uses the same log.txt.
// harness::pluginPath has to be set before the first of them, since runPrzhost finds both the
// plug-in and przhost.exe by it.
int main(int argc, char** argv)
{
    return harness::main(argc, argv,
                         {
                             {"two embeds", twoEmbeds},
                             {"a lone document, full page", fullPage},
                             {"a scroll past the end", scrollPastTheEnd},
                             {"warnings", warnings},
                             {"refusals", refusals},
                             {"hostile pages", hostilePages},
                         });
}
