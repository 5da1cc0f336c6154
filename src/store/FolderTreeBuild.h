#pragma once
// Builds the folder tree from the display-item catalogue's tree table, the folder table, the
// web-mail tabs and the backup folder, and carries the rows' expanded states across rebuilds.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "common/DisplayItems.h"
#include "store/ListSet.h"
#include "store/TreeItemStore.h"

namespace store {

// A web-mail tab as its row shows it: the tab's caption, its favicon file (tab 0: the home
// page's icon file; tab n: the icon file of web-mail entry n; the file may be missing) and
// whether a page of it loads now or has loaded in this run.
struct WebTabRow {
    std::string caption;
    std::filesystem::path iconFile;
    TreeRowState state = TreeRowState::kPlain;
};

// listRebuildReason 2: a new program version runs for the first time.
inline constexpr int kRebuildReasonVersionUp = 2;

struct FolderTreeSource {
    FolderTreeSource(common::DisplayItemCatalogue& catalogue, ListSet& lists,
                     const common::AccountTable& accounts)
        : catalogue(catalogue), lists(lists), accounts(accounts) {}

    common::DisplayItemCatalogue& catalogue; // its other-program item is switched on at a version-up
    ListSet& lists;                          // the address list's folder path is set
    const common::AccountTable& accounts;
    std::vector<WebTabRow> webTabs;
    ListViewState view; // the shown view and the current folder
    int listRebuildReason = 0;
    // Adds a favicon file to the tree's images; false when it could not be loaded. The n-th
    // favicon added becomes image 33 + n. Unset: no favicons.
    std::function<bool(const std::filesystem::path& iconFile)> loadFavicon;
    // Adds the other mail program's rows (its node carries id 40005) under the catalogue's name.
    // Unset: the item adds no rows.
    std::function<void(TreeItemStore& tree, const std::string& name)> addOtherProgramTree;
};

struct FolderTreeBuilt {
    int selectRow = -1;   // the shown row of the current view (or folder) to select; -1: none
    int draftsItem = -1;  // the drafts row's item; -1 when it is hidden
    int faviconCount = 0; // favicons added
};

// Empties the tree and builds it anew: the root, then the rows of each catalogue tree item that
// is on, in the catalogue's order; then restores the expanded states (root, catalogue items kept
// expanded, folders not collapsed). The row of the current view is returned for selection
// unless the current folder ordinal is -1.
FolderTreeBuilt BuildFolderTree(TreeItemStore& tree, FolderTreeSource& source);

// Before a rebuild that keeps the state: when the root is expanded, every catalogue tree item
// that is on takes the state of its row (1 collapsed or absent, 2 expanded), and every folder
// takes its row's collapsed flag.
void SaveTreeState(const TreeItemStore& tree, common::DisplayItemCatalogue& catalogue, FolderTable& folders);

// 1 when the item with that id is collapsed or absent, 2 when it is expanded.
int GetTreeNodeState(const TreeItemStore& tree, int id);
// Whether the catalogue keeps the row of that id expanded (state 2); never for the rows that
// have no children (1030, 1031, 1033, 1034, 1038, 1260, 40004).
bool IsTreeItemExpanded(const common::DisplayItemCatalogue& catalogue, int id);

} // namespace store
