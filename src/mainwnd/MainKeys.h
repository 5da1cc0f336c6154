#pragma once
// The main window's keys: which key runs which command, where and how, added to the commands' rows
// once every area has added its own. The key map is built from the rows.

namespace frame {
class CommandTable;
}

namespace mainwnd {

void DescribeMainKeys(frame::CommandTable& table);

} // namespace mainwnd
