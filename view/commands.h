// The three push buttons' commands, told apart by control id.
#pragma once

#include "view/view_instance.h"

namespace prz {

// Control ids of the buttons; the scroll bar shares id 1 but never sends WM_COMMAND.
constexpr int ViewerButtonId = 0;
constexpr int ExportButtonId = 1;
constexpr int AboutButtonId = 2;
constexpr int ScrollBarId = 1;

// Carries out the command of control `id`; any other id does nothing.
void runCommand(ViewInstance* instance, int id);

}  // namespace prz
