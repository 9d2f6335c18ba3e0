// The buttons' commands: the hand-off to the standalone viewer, the export
// notice and the credit box.
#include "view/commands.h"

#include "engine/identity.h"

#include <cstdio>
#include <cstdlib>

namespace prz {
namespace {

// The viewer's install folder in its short form; the command line is a fixed
// literal, so nothing from the document or the page reaches the interpreter.
constexpr char TempFile[] = "c:\\Progra~1\\Vorand~1\\temp.prz";
constexpr char ViewerCommand[] = "C:\\PROGRA~1\\VORAND~1\\VORANDEL.EXE "
                                 "c:\\PROGRA~1\\VORAND~1\\temp.prz";
static_assert(sizeof ViewerCommand - 1 == 63, "the viewer and its one argument");

// The credit box's lines, one line feed between each two: every line with
// its line feed, then the last one cut.
#define PRZ_CREDIT_LINE(text) text "\n"
constexpr char CreditLines[] = PRZ_CREDIT_LINES(PRZ_CREDIT_LINE);
#undef PRZ_CREDIT_LINE
struct Text {
    char chars[sizeof CreditLines - 1];
};
constexpr Text withoutLastLineFeed()
{
    Text text{};
    for (size_t i = 0; i + 2 < sizeof CreditLines; ++i) text.chars[i] = CreditLines[i];
    return text;
}
constexpr Text CreditText = withoutLastLineFeed();

constexpr UINT BoxStyle = MB_OK | MB_ICONINFORMATION;

void showBox(const ViewInstance* instance, const char* text, const char* caption)
{
    MessageBoxA(instance->hwnd, text, caption, BoxStyle);
}

// The whole document into the viewer's temporary file, which is then
// closed; false when any of it failed (a full disk, a file-size limit), and
// then the partial file is gone. fflush first: a C library's fclose may not
// report the failure of the last write.
bool writeTempFile(const ViewInstance* instance, std::FILE* file)
{
    const size_t length = size_t(instance->textLength);
    const bool written = std::fwrite(instance->text, 1, length, file) == length && std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    std::remove(TempFile);
    return false;
}

// Writes the document to the viewer's temporary file and runs the viewer on
// it, waiting until the command interpreter has ended. A file that cannot be
// created or written whole shows the error, and nothing runs.
void handOff(const ViewInstance* instance)
{
    std::FILE* file = std::fopen(TempFile, "wb");
    if (!file || !writeTempFile(instance, file)) {
        showBox(instance, "Could not create file", "Plugin Error");
        return;
    }
    std::system(ViewerCommand);
}

void runViewer(ViewInstance* instance)
{
    handOff(instance);
}

void runExport(ViewInstance* instance)
{
    showBox(instance, "Supported in later version.Use Vorandel.", "Plugin Export");
}

void runAbout(ViewInstance* instance)
{
    showBox(instance, CreditText.chars, PRZ_CREDIT_CAPTION);
}

// The buttons' commands by control id, as engine/buttons.h lists them.
#define PRZ_BUTTON_COMMAND(name, caption, x, width) run##name,
void (*const Commands[])(ViewInstance*) = {PRZ_BUTTONS(PRZ_BUTTON_COMMAND)};
#undef PRZ_BUTTON_COMMAND

}  // namespace

void runCommand(ViewInstance* instance, int id)
{
    if (id >= 0 && id < ButtonCount) Commands[id](instance);
}

}  // namespace prz
