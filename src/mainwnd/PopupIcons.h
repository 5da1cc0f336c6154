#pragma once
// The button image a popup item of the main window shows for its command.

#include <string_view>

namespace mainwnd {

// The name of the program's button image for a command (resources::Icon), as the button bar
// shows it; empty for a command without one.
std::string_view PopupIconName(int command);

} // namespace mainwnd
