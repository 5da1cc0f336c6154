// The commands the window's own handlers take, put into the command table when the window is
// made. A controller that takes over an area registers that area's rows itself.

#include <initializer_list>

#include "mainwnd/MainCommandIds.h"
#include "mainwnd/widgets/CMain.h"
#include "store/ListIds.h"

namespace mainwnd {

namespace {

// One row for each of `ids`, all with the same handler.
void Add(frame::CommandTable& table, std::initializer_list<int> ids, const char* owner,
         const std::function<void(int)>& handler) {
    for (int id : ids) {
        frame::CommandRow row;
        row.id = id;
        row.owner = owner;
        row.handler = handler;
        table.Add(std::move(row));
    }
}

} // namespace

void CMain::RegisterWindowCommands() {
    // window
    Add(m_commands, {kBtnFolderBack}, "window", [this](int) { OnBack(); });
}

} // namespace mainwnd
