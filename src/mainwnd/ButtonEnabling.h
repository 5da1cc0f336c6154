#pragma once
// Whether a button of the bar is enabled, and whether the menu item with a button's command is
// greyed, for the view kind and the shown list's rows and selection.

#include "frame/ButtonState.h"

namespace mainwnd {

using frame::ButtonState;

// The extra condition of a few buttons (HTML, next unread, folder back, send, mark) as their rows
// give it; true for others.
bool ButtonStateCheck(int command, const ButtonState& state);

// Whether the button of a command is enabled; false for a command that has no button.
bool ButtonEnabled(int command, const ButtonState& state);

// Whether a menu item with this command is greyed: its button's view kind is off, it needs rows
// and the list has none, or it acts on one row and more are selected. False outside the table.
bool IsButtonCommandDisabled(int command, const ButtonState& state);

} // namespace mainwnd
