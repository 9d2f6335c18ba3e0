// The stream callbacks: every document comes as a local file, read whole
// (up to 31999 bytes) into the instance's buffer and painted at once.
#include "tests/view/temp_dir.h"
#include "tests/view/view_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// Writes small documents into a temporary directory, hands their paths to NPP_StreamAsFile and
// checks the instance's buffer, its scroll state and the calls the fake recorded. Tests about
// painting attach a window first and clear the log just before the call they look at, so that
// earlier paints don't count. The directory is a member of the fixture, so it outlives TearDown:
// the instances are destroyed first, the files after them.
struct StreamIntakeTest : ViewTest {
    TempDir dir;

    std::string file(const std::string& name, const std::string& bytes) { return dir.write(name, bytes); }

    // Builds the string from textLength instead of stopping at a NUL, so a document like "ab\0cd"
    // comes back with all 5 bytes.
    static std::string text(NPP_t& instance)
    {
        const prz::ViewInstance* v = view(instance);
        return std::string(reinterpret_cast<const char*>(v->text), size_t(v->textLength));
    }
};

struct SizeCase {
    const char* name;
    std::string bytes;
    // What the buffer should hold afterwards: the whole file up to 31999 bytes, beyond that its
    // first 31999.
    std::size_t stored;
};

// The rows run in this order on one instance, so each document lands on what the previous one
// left: the 5 bytes with a NUL inside follow 31999 bytes of 'z'. 31999 and 32000 bytes stand on
// either side of the limit, and both store 31999. The CR LF row counts 3 + 2 + 3 + 2 = 10 bytes,
// which a text-mode read would shorten.
const SizeCase sizeCases[] = {
    {"empty file", "", 0},
    {"3 bytes", "abc", 3},
    {"31999 bytes", std::string(31999, 'x'), 31999},
    {"32000 bytes", std::string(32000, 'y'), 31999},
    {"40000 bytes", std::string(40000, 'z'), 31999},
    {"NUL inside", std::string("ab\0cd", 5), 5},
    {"CR LF kept", "one\r\ntwo\r\n", 10},
    {"every byte value",
     [] {
         std::string all;
         // The counter is an int because a char can't hold 256, and the loop would never end.
         for (int c = 0; c < 256; ++c) all += char(c);
         return all;
     }(),
     256},
};

TEST_F(StreamIntakeTest, FileIsReadUntranslatedUpToTheBufferLimit)
{
    NPP_t& instance = newInstance();
    for (const SizeCase& c : sizeCases) {
        // The same file is rewritten for each row. The temporary string that file() returns lives
        // until the end of this statement, so the pointer stays valid throughout the call.
        NPP_StreamAsFile(&instance, nullptr, file("doc.prz", c.bytes).c_str());
        const prz::ViewInstance* v = view(instance);
        // Stops on a wrong length, because the checks below rely on it to read the buffer.
        ASSERT_EQ(std::size_t(v->textLength), c.stored) << c.name;
        EXPECT_EQ(text(instance), c.bytes.substr(0, c.stored)) << c.name;
        // For a full buffer this is text[31999], the 32000th byte: the limit is one below the
        // space needed, so that the NUL still fits.
        EXPECT_EQ(v->text[c.stored], 0) << c.name << ": no NUL behind the document";
    }
}

TEST_F(StreamIntakeTest, LaterFileReplacesTheDocument)
{
    NPP_t& instance = newInstance();
    NPP_StreamAsFile(&instance, nullptr, file("long.prz", "a longer document").c_str());
    NPP_StreamAsFile(&instance, nullptr, file("short.prz", "short").c_str());
    EXPECT_EQ(text(instance), "short");
    // Index 5 held the 'g' of "a longer document", so this fails if the shorter text is stored
    // without a new NUL behind it.
    EXPECT_EQ(view(instance)->text[5], 0);
}

TEST_F(StreamIntakeTest, UnreadableFileLeavesAnEmptyDocumentUnpainted)
{
    NPP_t& instance = newInstance();
    // With a window attached, a repaint would show up in the log; without one its absence would
    // prove nothing.
    NPP_SetWindow(&instance, &record(fake::createWindow("browser")));
    NPP_StreamAsFile(&instance, nullptr, file("doc.prz", "loaded").c_str());
    fake::clearCalls();
    NPP_StreamAsFile(&instance, nullptr, dir.path("missing.prz").c_str());
    EXPECT_EQ(view(instance)->textLength, 0);
    EXPECT_EQ(view(instance)->text[0], 0);
    EXPECT_TRUE(fake::calls({"InvalidateRect", "UpdateWindow", "BeginPaint"}).empty()) << "repainted";
    // Loads a document again, so that the null path that follows has something to empty.
    NPP_StreamAsFile(&instance, nullptr, file("doc.prz", "loaded").c_str());
    NPP_StreamAsFile(&instance, nullptr, nullptr);
    EXPECT_EQ(view(instance)->textLength, 0);
}

struct NoDocumentCase {
    const char* name;
    // Called inside the loop, not when the table is built, because the objects have to be created
    // in the running test's directory.
    std::string (*make)(const TempDir& dir);  // the path handed over
};

// Only a file on disk holds a document. A FIFO is never read: without a
// writer, a read would wait for one for ever.
const NoDocumentCase noDocumentCases[] = {
    {"folder",
     [](const TempDir& dir) {
         mkdir(dir.path("folder.prz").c_str(), 0700);
         return dir.path("folder.prz");
     }},
    {"FIFO without a writer",
     [](const TempDir& dir) {
         // The FIFO stays in the directory after its row and is opened again below the loop, so
         // this row can't be dropped on its own.
         mkfifo(dir.path("fifo.prz").c_str(), 0600);
         return dir.path("fifo.prz");
     }},
    {"character device", [](const TempDir&) { return std::string("/dev/zero"); }},
};

TEST_F(StreamIntakeTest, OnlyAFileOnDiskIsRead)
{
    NPP_t& instance = newInstance();
    NPP_SetWindow(&instance, &record(fake::createWindow("browser")));
    // SIGALRM's default action ends the whole process, so a hanging read stops the test program
    // instead of blocking it.
    alarm(20);  // a read that waits ends the test
    for (const NoDocumentCase& c : noDocumentCases) {
        // Each row starts from a loaded document; otherwise a length of 0 could be left over from
        // the row before.
        NPP_StreamAsFile(&instance, nullptr, file("doc.prz", "loaded").c_str());
        const std::string path = c.make(dir);
        fake::clearCalls();
        NPP_StreamAsFile(&instance, nullptr, path.c_str());
        EXPECT_EQ(view(instance)->textLength, 0) << c.name;
        EXPECT_EQ(view(instance)->text[0], 0) << c.name;
        // An absent ReadFile shows that the path was turned down by its kind, before any read was
        // tried.
        EXPECT_TRUE(fake::calls({"ReadFile", "InvalidateRect", "UpdateWindow"}).empty()) << c.name;
        EXPECT_EQ(fake::openFiles(), 0) << c.name;
    }

    // A FIFO with a writer and data waiting is no document either.
    const std::string fifo = dir.path("fifo.prz");
    // On Linux, opening a FIFO for both reading and writing doesn't wait for a partner. While this
    // descriptor is open the FIFO has a writer, so a reader would get the three bytes at once.
    const int writer = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "abc", 3), 3);
    NPP_StreamAsFile(&instance, nullptr, fifo.c_str());
    EXPECT_EQ(view(instance)->textLength, 0);
    close(writer);
    // Cancels the pending alarm, which would otherwise end a later test in the same process.
    alarm(0);
}

// A document that arrives after the last one was scrolled is shown from its
// top: the offset and the bar at 0 (the bar redrawn), then the paint.
TEST_F(StreamIntakeTest, NewDocumentIsShownFromItsTop)
{
    NPP_t& instance = newInstance();
    const HWND window = fake::createWindow("browser");
    NPP_SetWindow(&instance, &record(window));
    std::string lines;
    // A hundred lines give the document a height well above zero, so that scrolling to the bottom
    // really moves the offset.
    for (int i = 0; i < 100; ++i) lines += "word\n";
    NPP_StreamAsFile(&instance, nullptr, file("long.prz", lines).c_str());
    fake::sendMessage(window, WM_VSCROLL, SB_BOTTOM);
    // Carries out the repaint that the scroll only requested, so the comparison below sees the
    // state after a paint.
    UpdateWindow(window);
    ASSERT_EQ(view(instance)->scrollOffset, view(instance)->documentHeight);
    // A bar at 100 also rules out a height of 0, for which the bottom would be position 0.
    ASSERT_EQ(fake::window(view(instance)->scrollBar)->scrollPos, 100);

    fake::clearCalls();
    NPP_StreamAsFile(&instance, nullptr, file("short.prz", "short").c_str());
    EXPECT_EQ(view(instance)->scrollOffset, 0);
    EXPECT_EQ(fake::window(view(instance)->scrollBar)->scrollPos, 0);
    // The bar goes back to 0 before the area is invalidated, so the paint already finds the new
    // position. The 2 is SB_CTL and the last 1 asks for the bar to be redrawn.
    static const fake::Call expected[] = {
        {"SetScrollPos", "browser/scrollbar", "2,0,1"},
        {"InvalidateRect", "browser", "null,1"},
        {"BeginPaint", "browser", ""},
        {"TextOutA", "browser", "340,40,\"short\",5"},
        {"EndPaint", "browser", ""},
    };
    EXPECT_TRUE(fake::sameCalls(expected,
                                fake::calls({"SetScrollPos", "InvalidateRect", "BeginPaint", "TextOutA", "EndPaint"})));

    // An empty document, from a file that cannot be opened, starts at its top too.
    fake::sendMessage(window, WM_VSCROLL, SB_BOTTOM);
    // The failed load isn't painted, yet it has to reset the offset and the bar just as a
    // successful one does.
    NPP_StreamAsFile(&instance, nullptr, dir.path("missing.prz").c_str());
    EXPECT_EQ(view(instance)->scrollOffset, 0);
    EXPECT_EQ(fake::window(view(instance)->scrollBar)->scrollPos, 0);
}

// Without a window nothing is drawn, also no scroll bar: the one left on
// a window the instance gave back is that window's.
TEST_F(StreamIntakeTest, DocumentWithoutWindowTouchesNoScrollBar)
{
    NPP_t& instance = newInstance();
    NPP_SetWindow(&instance, &record(fake::createWindow("browser")));
    // Takes the window away again. The bar made on it still exists, so a stray SetScrollPos would
    // have a real target.
    NPP_SetWindow(&instance, &record(nullptr));
    // Set by hand, since a window that was given back no longer delivers scroll messages to the
    // instance.
    view(instance)->scrollOffset = 60;
    fake::clearCalls();
    NPP_StreamAsFile(&instance, nullptr, file("doc.prz", "text").c_str());
    EXPECT_EQ(view(instance)->scrollOffset, 0);
    EXPECT_TRUE(fake::calls({"SetScrollPos", "InvalidateRect", "UpdateWindow"}).empty());
}

// The paint happens inside the call, through the window procedure.
TEST_F(StreamIntakeTest, DocumentIsPaintedBeforeTheCallReturns)
{
    NPP_t& instance = newInstance();
    NPP_SetWindow(&instance, &record(fake::createWindow("browser")));
    fake::clearCalls();
    NPP_StreamAsFile(&instance, nullptr, file("doc.prz", "hello").c_str());
    // UpdateWindow sends WM_PAINT straight to the window procedure instead of queueing it, which
    // is why BeginPaint to EndPaint are in the log by the time the call returns. It needs the
    // InvalidateRect before it: with nothing invalid it would send no paint.
    static const fake::Call expected[] = {
        {"InvalidateRect", "browser", "null,1"},
        {"UpdateWindow", "browser", ""},
        {"BeginPaint", "browser", ""},
        {"TextOutA", "browser", "340,40,\"hello\",5"},  // 400 - 10 - 5 * 10
        {"EndPaint", "browser", ""},
    };
    EXPECT_TRUE(fake::sameCalls(expected,
                                fake::calls({"InvalidateRect", "UpdateWindow", "BeginPaint", "TextOutA", "EndPaint"})));
}

TEST_F(StreamIntakeTest, DocumentBeforeTheWindowIsShownByTheFirstPaint)
{
    NPP_t& instance = newInstance();
    NPP_StreamAsFile(&instance, nullptr, file("doc.prz", "early").c_str());
    EXPECT_TRUE(fake::calls({"InvalidateRect", "UpdateWindow"}).empty());
    NPP_SetWindow(&instance, &record(fake::createWindow("browser")));
    // Exactly one text output is required before the next line reads element 0.
    ASSERT_EQ(fake::textOuts().size(), 1u);
    EXPECT_EQ(fake::textOuts()[0].text, "early");
}

TEST_F(StreamIntakeTest, StreamCallbacks)
{
    NPP_t& instance = newInstance();
    NPP_t failed = {};  // NPP_New failed for it
    char type[] = "application/octet-stream";
    NPStream stream = {};
    // Starts at a value other than the expected one, so the check shows that NPP_NewStream wrote
    // NP_ASFILE itself.
    uint16_t stype = NP_NORMAL;
    EXPECT_EQ(NPP_NewStream(&instance, type, &stream, false, &stype), NPERR_NO_ERROR);
    EXPECT_EQ(stype, NP_ASFILE);
    EXPECT_EQ(NPP_NewStream(&instance, nullptr, nullptr, true, nullptr), NPERR_NO_ERROR);
    // Reset, so that the check after the two refused calls proves they left the caller's variable
    // alone.
    stype = NP_NORMAL;
    EXPECT_EQ(NPP_NewStream(nullptr, type, &stream, false, &stype), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(NPP_NewStream(&failed, type, &stream, false, &stype), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(stype, NP_NORMAL);

    // The cast gives all three elements the type NPP, without which the list's type couldn't be
    // deduced. NPP_WriteReady and NPP_Write answer the same for a working, a failed and a null
    // instance.
    for (NPP npp : {&instance, &failed, static_cast<NPP>(nullptr)}) {
        EXPECT_EQ(NPP_WriteReady(npp, &stream), 0x0FFFFFFF);
        char data[4] = "abc";
        // The full length is reported as taken, 3 for 3 and below 0 for 0, although nothing is
        // stored.
        EXPECT_EQ(NPP_Write(npp, &stream, 0, 3, data), 3);
        EXPECT_EQ(NPP_Write(npp, &stream, 3, 0, data), 0);
    }
    EXPECT_EQ(view(instance)->textLength, 0);  // pushed data is dropped

    EXPECT_EQ(NPP_DestroyStream(&instance, &stream, NPERR_NO_ERROR), NPERR_NO_ERROR);
    EXPECT_EQ(NPP_DestroyStream(nullptr, &stream, NPERR_NO_ERROR), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(NPP_DestroyStream(&failed, &stream, NPERR_NO_ERROR), NPERR_INVALID_INSTANCE_ERROR);

    // The path is a readable file, so only the missing instance can be the reason that nothing
    // happens.
    const std::string path = file("doc.prz", "abc");
    NPP_StreamAsFile(nullptr, &stream, path.c_str());
    NPP_StreamAsFile(&failed, &stream, path.c_str());
    EXPECT_TRUE(fake::calls({"InvalidateRect", "UpdateWindow"}).empty());
}

}  // namespace
