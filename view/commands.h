// The push buttons' commands (engine/buttons.h), told apart by control id.
#pragma once

#include "engine/buttons.h"
#include "view/view_instance.h"

namespace prz {

// Control ids of the buttons, <Name>ButtonId by row from 0, and how many;
// the scroll bar shares id 1 but never sends WM_COMMAND.
#define PRZ_BUTTON_ID(name, caption, x, width) name##ButtonId,
enum ButtonId : int { PRZ_BUTTONS(PRZ_BUTTON_ID) ButtonCount };
#undef PRZ_BUTTON_ID
constexpr int ScrollBarId = 1;

// Carries out the command of control `id`; any other id does nothing.
void runCommand(ViewInstance* instance, int id);

}  // namespace prz
