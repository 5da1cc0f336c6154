#pragma once
// What a popup of the menu bar holds as it opens: its items from the bar's table with the captions,
// keys and enable rules of their commands' rows, items removed for what the folder tree hides, and,
// in the mail-operations popup, the mail folders the selection can be copied or moved into.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/ButtonState.h"

namespace frame {
class CommandTable;
}

namespace store {
class FolderTable;
}

namespace mainwnd {

struct MenuBarItem {
    int id = 0; // 0 with no submenu: a separator
    std::string caption;
    bool enabled = true;
    std::vector<MenuBarItem> submenu; // the items of a submenu captioned `caption`

    bool IsSeparator() const { return id == 0 && submenu.empty(); }
};

// A folder in use, as the mail-operations popup lists it.
struct MenuFolder {
    int ordinal = 0;
    int listId = 0;
    int kind = 0;
    int accountIndex = -1;
    int nestingLevel = 0;
    std::string displayName;
    bool directoryExists = false;
};

// The folders in use of the table in folder order, each asked whether its directory exists.
std::vector<MenuFolder> MenuFoldersOf(const store::FolderTable& table,
                                      const std::function<bool(const std::string& path)>& directoryExists);

struct MenuBarContext {
    // The window's state now, for the rows' enable rules; the popup fills in the shown folder's part
    // from `folders`.
    frame::ButtonState state;
    // The rows: each item's caption, key and enable rule. An item whose command no row handles is
    // greyed; without a table every item is.
    const frame::CommandTable* commands = nullptr;
    bool receiveBusy = false;
    bool ctrlHeld = false;
    std::vector<MenuFolder> folders; // in folder order
};

struct MenuBarPopupState {
    std::vector<MenuBarItem> items;
    // The mail-operations popup: 1 its folder items copy, 0 they move, -1 it lists none.
    int transferMode = -1;
    // The tools popup: the list its folder commands act on; 0 for the other popups.
    int menuTarget = 0;
};

// The popup at `position` as it opens in `context`.
MenuBarPopupState BuildMenuBarPopup(int position, const MenuBarContext& context);

// The folder commands of the mail-operations popup: command 63000 + ordinal.
inline constexpr int kCmdFirstFolderTransferItem = 63000;

} // namespace mainwnd
