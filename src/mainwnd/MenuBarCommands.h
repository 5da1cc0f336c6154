#pragma once
// The menu bar's commands as their rows describe them: the caption and key each item shows and the
// rules that grey it by the shown list, its selection and what the folder tree shows. The window
// adds these to the command table once every area has added its rows.

#include <string_view>

namespace frame {
class CommandTable;
}

namespace mainwnd {

void DescribeMenuBarCommands(frame::CommandTable& table);

// The caption the menu bar gives a command whose owner gives none ("&" before the access key);
// empty for another command. Popups showing such a command take it from here.
std::string_view MenuBarCaption(int command);

} // namespace mainwnd
