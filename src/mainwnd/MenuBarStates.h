#pragma once
// What a popup of the menu bar holds as it opens: its items from the bar's table, greyed or
// removed by the shown view, the list's rows and selection, the folder tree's items and the
// run's state, and, in the mail-operations popup, the mail folders the selection can be copied
// or moved into.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
    int viewKind = 0;
    int currentListId = 0;
    bool listHasRows = false;
    int selectedCount = 0;
    uint32_t firstSelectedFlags = 0;
    // In the send-item views: the first selected row's additional-information column.
    std::string firstSelectedInfo;
    // Whether the command table greys a command now, and whether any row takes it (an item
    // whose command nobody handles is greyed). Unset: never greyed, always handled.
    std::function<bool(int id)> commandDisabled;
    std::function<bool(int id)> hasHandler;
    // Whether the button bar's button of a command is enabled now.
    std::function<bool(int id)> buttonEnabled;
    // Whether a row of the folder tree is shown (a list id or a group row id).
    std::function<bool(int id)> treeItemShown;
    bool draftTextEditable = false; // the drafts' text view is being edited
    bool contentViewHidden = false;
    bool certificatesAvailable = true;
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
