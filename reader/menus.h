// The menu bar and its keyboard shortcuts, written once as tables.
#pragma once

#include "platform/win32.h"

#include <string>
#include <vector>

namespace reader {

enum Command : UINT {
    OpenCommand = 100,
    NewWindowCommand,
    SaveUtf8Command,
    PrintCommand,
    CloseCommand,
    ExitCommand,
    CopyCommand,
    SelectAllCommand,
    AboutCommand,
    FaceCommand = 200,    // + "pcfont", 1 to FaceCount
    SizeCommand = 300,    // + the size's index in MenuSizes
    RecentCommand = 400,  // + the file's index in the recent list
};

// The menu bar, File, Edit, View (Face, Size) and Help.
HMENU createMenuBar();
// The shortcuts of the menu's commands.
HACCEL createShortcuts();

// Fills the popup the menu bar opens at `index` as it stands now: the
// recent files under File, the face and size of the window checked under View.
void preparePopup(HMENU menuBar, HMENU popup, const std::vector<std::wstring>& recent, int fontChoice, int fontSize);

}  // namespace reader
