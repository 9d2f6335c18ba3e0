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

// Seven lines, one line feed between each two.
constexpr char CreditText[] = PRZ_CREDIT_1 "\n" PRZ_CREDIT_2 "\n" PRZ_CREDIT_3 "\n" PRZ_CREDIT_4 "\n" PRZ_CREDIT_5
                                           "\n" PRZ_CREDIT_6 "\n" PRZ_CREDIT_7;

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

}  // namespace

void runCommand(ViewInstance* instance, int id)
{
    switch (id) {
    case ViewerButtonId: handOff(instance); break;
    case ExportButtonId: showBox(instance, "Supported in later version.Use Vorandel.", "Plugin Export"); break;
    case AboutButtonId: showBox(instance, CreditText, PRZ_CREDIT_CAPTION); break;
    default: break;
    }
}

}  // namespace prz
