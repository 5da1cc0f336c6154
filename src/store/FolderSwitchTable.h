#pragma once
// The table of the folder management dialog: one row per folder with its switches (bulk backup,
// forwarding, sorting, broadcast roster) as "有効" and "無効" cells that a click toggles, and the
// account's receive switch as the row's image. OK stores only the switches the user changed: a
// switch shown otherwise than it is stored (forwarding while the pending list is hidden shows
// "無効") keeps its stored value unless it was clicked.

#include <array>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "store/FolderTable.h"

namespace store {

inline constexpr const char* kSwitchOnText = "有効";
inline constexpr const char* kSwitchOffText = "無効";
inline constexpr const char* kSwitchFixedText = "-";
inline constexpr const char* kSortingOnlyOffText = "この項目はこのダイアログでは有効にできません";

// Columns of the table.
enum FolderSwitchColumn {
    kSwitchImageColumn = 0,
    kSwitchNameColumn = 1,
    kBackupColumn = 2,
    kForwardColumn = 3,
    kSortingColumn = 4,
    kBroadcastColumn = 5,
};
inline constexpr int kFirstSwitchColumn = kBackupColumn;
inline constexpr int kSwitchColumnCount = 4;

// Row images.
enum FolderSwitchImage { kAccountOffImage = 0, kAccountOnImage = 1, kFolderImage = 2 };

struct FolderSwitchRow {
    int listId = 0;
    int image = kFolderImage;
    std::string name;                                    // one blank per nesting level, then the display name
    std::array<std::string, kSwitchColumnCount> cells;   // columns 2-5 as shown
    std::array<std::string, kSwitchColumnCount> initial; // as first shown
    const std::string& Cell(int column) const {
        return cells[static_cast<size_t>(column - kFirstSwitchColumn)];
    }
};

// The cell text of a switch column for a folder. Forwarding shows "有効" only while the
// pending list is shown; sorting and broadcast are "-" for a top-level receive folder.
std::string FolderSwitchCell(const ListPane& folder, int column, bool pendingShown);

// The rows: the receive folders by ordinal (image: their account's receive switch, sub-folders
// the folder image), then, when `mailFoldersShown`, every other folder whose directory exists.
std::vector<FolderSwitchRow> BuildFolderSwitchRows(FolderTable& folders, const common::AccountTable& accounts,
                                                   bool pendingShown, bool mailFoldersShown);

// What a click did.
enum class SwitchClick { kNone, kToggled, kRefused };

// A click on a cell of row `row` (Shift held: nothing). A switch cell toggles, except that sorting
// cannot be switched on here (kRefused: show kSortingOnlyOffText); "-" and names stay. A click on
// the image of one of the first `receiveRowCount` rows switches its account's receiving in
// `accounts` and the images of that account's rows.
SwitchClick ClickFolderSwitch(std::vector<FolderSwitchRow>& rows, int row, int column, bool shiftHeld,
                              int receiveRowCount, FolderTable& folders, common::AccountTable& accounts);

// Stores the changed cells of a row into the folder's settings: backup and broadcast as shown,
// forwarding bit 0 as shown, sorting switched off (kind 0). True when a setting changed.
bool StoreFolderSwitches(const FolderSwitchRow& row, ListPane& folder);

} // namespace store
