#pragma once
// The menu bar's commands as their rows describe them: the caption and key each item shows and the
// rules that grey it by the shown list, its selection and what the folder tree shows. The window
// adds these to the command table once every area has added its rows.

namespace frame {
class CommandTable;
}

namespace mainwnd {

void DescribeMenuBarCommands(frame::CommandTable& table);

} // namespace mainwnd
