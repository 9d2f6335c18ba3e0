// The buttons' commands as WM_COMMAND brings them: the hand-off to the
// standalone viewer, the export notice, the credit box, and the pass-on.
// Natively the temporary file's Windows path is a plain file name (its
// backslashes are ordinary characters), so each test runs in a directory
// of its own; the viewer's command reaches the fake's `system`.
#include "tests/view/temp_dir.h"
#include "tests/view/view_fixture.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>

namespace {

const char TempFile[] = "c:\\Progra~1\\Vorand~1\\temp.prz";
const char ViewerCall[] = R"("C:\\PROGRA~1\\VORAND~1\\VORANDEL.EXE c:\\PROGRA~1\\VORAND~1\\temp.prz")";

struct CommandsTest : ViewTest {
    TempDir dir;
    std::filesystem::path previous;
    HWND window = nullptr;
    NPP_t* instance = nullptr;

    void SetUp() override
    {
        ViewTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.root);
        window = fake::createWindow("browser");
        instance = &newInstance();
        NPP_SetWindow(instance, &record(window));
        fake::clearCalls();
    }

    void TearDown() override
    {
        std::filesystem::current_path(previous);
        ViewTest::TearDown();
    }

    void load(const std::string& bytes) { NPP_StreamAsFile(instance, nullptr, dir.write("doc.prz", bytes).c_str()); }

    LRESULT click(int id, int notification = 0)
    {
        return fake::sendMessage(window, WM_COMMAND, WPARAM(id) | WPARAM(notification) << 16, 0);
    }

    std::vector<fake::Call> commandCalls() { return fake::calls({"MessageBoxA", "system", "CallWindowProcA"}); }
};

TEST_F(CommandsTest, ViewerGetsExactlyTheLoadedBytes)
{
    const std::string document("a\0b\r\nc", 6);  // NUL and CR LF included
    load(document);
    fake::clearCalls();
    EXPECT_EQ(click(0), fake::BrowserResult);
    EXPECT_EQ(dir.read(TempFile), document);
    const std::vector<fake::Call> expected = {
        {"system", "", ViewerCall},
        {"CallWindowProcA", "browser", "browserProc,WM_COMMAND,0,0"},
    };
    EXPECT_TRUE(fake::sameCalls(expected, commandCalls()));
}

TEST_F(CommandsTest, CommandLineIsTheFixed63Characters)
{
    click(0);
    const std::vector<fake::Call> run = fake::calls({"system"});
    ASSERT_EQ(run.size(), 1u);
    const std::string& quoted = run[0].args;
    std::string command;  // undo the quoting of backslashes
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) command += quoted[i] == '\\' ? quoted[++i] : quoted[i];
    EXPECT_EQ(command, "C:\\PROGRA~1\\VORAND~1\\VORANDEL.EXE c:\\PROGRA~1\\VORAND~1\\temp.prz");
    EXPECT_EQ(command.size(), 63u);
}

TEST_F(CommandsTest, HandOffBeforeAnyDocumentWritesAnEmptyFile)
{
    click(0);
    EXPECT_TRUE(std::filesystem::exists(TempFile));
    EXPECT_EQ(dir.read(TempFile), "");
    EXPECT_EQ(fake::callCount("system"), 1u);
}

TEST_F(CommandsTest, SecondHandOffOverwritesTheFile)
{
    load("a longer first document");
    click(0);
    load("short");
    click(0);
    EXPECT_EQ(dir.read(TempFile), "short");
}

TEST_F(CommandsTest, FileThatCannotBeCreatedShowsTheErrorAndRunsNothing)
{
    std::filesystem::create_directory(TempFile);  // fopen(..., "wb") of a directory fails
    load("abc");
    fake::clearCalls();
    EXPECT_EQ(click(0), fake::BrowserResult);
    static const fake::Call expected[] = {
        {"MessageBoxA", "browser", "\"Could not create file\",\"Plugin Error\",0x40"},
        {"CallWindowProcA", "browser", "browserProc,WM_COMMAND,0,0"},
    };
    EXPECT_TRUE(fake::sameCalls(expected, commandCalls()));
}

// Lowers the file-size limit to `bytes` while it lives; a write past it
// fails (EFBIG) instead of ending the process.
struct FileSizeLimit {
    rlimit previous;
    void (*previousHandler)(int);

    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered = {bytes, previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
};

// A file that was not written whole is no hand-off: the error box, no
// viewer, and no partial file left behind.
TEST_F(CommandsTest, FailedWriteShowsTheErrorAndRunsNothing)
{
    static const fake::Call expected[] = {
        {"MessageBoxA", "browser", "\"Could not create file\",\"Plugin Error\",0x40"},
        {"CallWindowProcA", "browser", "browserProc,WM_COMMAND,0,0"},
    };
    load(std::string(100, 'x'));

    std::filesystem::create_symlink("/dev/full", TempFile);  // a full disk
    fake::clearCalls();
    EXPECT_EQ(click(0), fake::BrowserResult);
    EXPECT_TRUE(fake::sameCalls(expected, commandCalls())) << "disk full";
    EXPECT_FALSE(std::filesystem::is_symlink(TempFile)) << "disk full";

    fake::clearCalls();
    {
        FileSizeLimit limit(10);
        click(0);
    }
    EXPECT_TRUE(fake::sameCalls(expected, commandCalls())) << "file-size limit";
    EXPECT_FALSE(std::filesystem::exists(TempFile)) << "the partial file stayed";

    click(0);  // room again
    EXPECT_EQ(dir.read(TempFile), std::string(100, 'x'));
    EXPECT_EQ(fake::callCount("system"), 1u);
}

TEST_F(CommandsTest, ExportShowsOnlyTheNotice)
{
    click(1);
    static const fake::Call expected[] = {
        {"MessageBoxA", "browser", "\"Supported in later version.Use Vorandel.\",\"Plugin Export\",0x40"},
        {"CallWindowProcA", "browser", "browserProc,WM_COMMAND,1,0"},
    };
    EXPECT_TRUE(fake::sameCalls(expected, commandCalls()));
    EXPECT_FALSE(std::filesystem::exists(TempFile));
}

// Seven lines, single line feeds, none after the last; 1996 in the rights line.
TEST_F(CommandsTest, AboutShowsTheSevenLineCreditBox)
{
    click(2);
    const std::vector<fake::Call> boxes = fake::calls({"MessageBoxA"});
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& args = boxes[0].args;
    const std::string tail = ",\"Plugin Design\",0x40";
    ASSERT_GT(args.size(), tail.size());
    EXPECT_EQ(args.substr(args.size() - tail.size()), tail);
    const std::string text = args.substr(0, args.size() - tail.size());
    std::vector<std::string> lines;
    std::size_t from = 1;  // after the opening quote
    for (std::size_t at; (at = text.find("\\x0A", from)) != std::string::npos; from = at + 4)
        lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from, text.size() - 1 - from));
    ASSERT_EQ(lines.size(), 7u) << text;
    for (const std::string& line : lines) EXPECT_FALSE(line.empty()) << text;
    EXPECT_NE(lines[4].find("1996"), std::string::npos) << lines[4];
    EXPECT_EQ(lines[6].front(), '(');
    EXPECT_EQ(lines[6].back(), ')');
    EXPECT_EQ(text.find("\\x0D"), std::string::npos);
}

TEST_F(CommandsTest, OtherIdsOnlyPassOn)
{
    for (int id : {3, 0x100, 0xFFFF}) {
        fake::clearCalls();
        EXPECT_EQ(click(id), fake::BrowserResult);
        const std::vector<fake::Call> expected = {
            {"CallWindowProcA", "browser", "browserProc,WM_COMMAND," + std::to_string(id) + ",0"}};
        EXPECT_TRUE(fake::sameCalls(expected, commandCalls())) << id;
    }
    EXPECT_FALSE(std::filesystem::exists(TempFile));
}

// The notification code in the high word is not looked at.
TEST_F(CommandsTest, NotificationCodeIsIgnored)
{
    click(1, 5);
    EXPECT_EQ(fake::callCount("MessageBoxA"), 1u);
}

// A box's modal loop dispatches messages: the window is repainted, and the
// browser may even destroy the instance before the box returns. The
// message still reaches the browser's procedure.
TEST_F(CommandsTest, InstanceDestroyedWhileTheBoxIsOpen)
{
    InvalidateRect(window, nullptr, TRUE);
    fake::onMessageBox([&] { NPP_Destroy(instance, nullptr); });
    fake::clearCalls();
    EXPECT_EQ(click(2), fake::BrowserResult);
    EXPECT_EQ(fake::calls({"BeginPaint"}).size(), 1u);
    static const fake::Call expected[] = {
        {"CallWindowProcA", "browser", "browserProc,WM_ERASEBKGND,browser,0"},  // the paint inside the box
        {"CallWindowProcA", "browser", "browserProc,WM_COMMAND,2,0"},
    };
    EXPECT_TRUE(fake::sameCalls(expected, fake::calls({"CallWindowProcA"})));
    EXPECT_EQ(fake::window(window)->proc, fake::browserProc);
}

}  // namespace
