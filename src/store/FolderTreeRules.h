#pragma once
// The folder tree's rules: the colour of a row from its predicates, where list rows may be
// dropped, which account a folder row belongs to and what a double click receives.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/AccountRecords.h"
#include "common/DisplayItems.h"
#include "store/ListSet.h"
#include "store/TreeItemStore.h"

namespace store {

// What a row's colour depends on.
struct TreeRowPredicates {
    bool forwardsMail = false; // a folder that forwards its mail (while the pending list is on)
    bool hasViewMode = false;  // a folder whose list has a display filter on
    bool hasUnread = false;    // a folder whose list has an unread row
    bool usable = true;        // false: an outside folder that is missing, a switched-off account's folder
    bool hasIndex = true;      // false: a backup month or other-program folder without its list file
    bool operator==(const TreeRowPredicates&) const = default;
};

// Row text colours (COLORREF, 0x00BBGGRR).
inline constexpr uint32_t kTreeColorForwards = 0x008000;
inline constexpr uint32_t kTreeColorViewMode = 0xC80000;
inline constexpr uint32_t kTreeColorUnread = 0x000089;
inline constexpr uint32_t kTreeColorGrey = 0x898989;

// The colour of the first predicate that holds, in the order of the fields above (unusable and
// without index both grey); none when none holds (the view's own colours apply).
std::optional<uint32_t> TreeRowColor(const TreeRowPredicates& predicates);

// What the predicates read besides the tree.
struct TreeRowContext {
    TreeRowContext(const ListSet& lists, const common::AccountTable& accounts,
                   const common::DisplayItemCatalogue& catalogue)
        : lists(lists), accounts(accounts), catalogue(catalogue) {}

    const ListSet& lists;
    const common::AccountTable& accounts;
    const common::DisplayItemCatalogue& catalogue;
    // Whether a folder of the other mail program (cell 4 of its row) has its mirror's list file.
    // Unset: every such row has its index.
    std::function<bool(const std::string& folder)> otherProgramRowHasIndex;
};

// The predicates of a shown row; all default for no row.
TreeRowPredicates EvaluateTreeRow(const TreeItemStore& tree, int row, const TreeRowContext& context);

// How a drop on the tree may go: as into a folder (a move, a copy with Ctrl), only as a move,
// only as a copy.
enum DropMark { kDropIntoFolder = 0, kDropMoveOnly = 1, kDropCopyOnly = 2 };

struct DropHit {
    int targetListId = 0; // 0: no drop here
    int mark = kDropIntoFolder;
    bool operator==(const DropHit&) const = default;
};

// Whether items of list `sourceListId` may be dropped on the row of `targetListId` (0: the
// point is on no row), and how. `serverFolderCount` tells user folders from receive folders.
DropHit FolderTreeHitTest(int sourceListId, int targetListId, int serverFolderCount);

// The account a double click on the row receives for: the row of an account's top-level
// receive folder (ordinal below the receive-folder count, nesting level 0); none otherwise.
std::optional<int> DoubleClickReceiveAccount(const TreeItemStore& tree, int row, const FolderTable& folders);

// The account of the selected row's folder; none when no row is selected, the row is no
// folder, the folder is not in use or belongs to no account.
std::optional<int> GetSelectedFolderAccount(const TreeItemStore& tree, int selectedRow,
                                            const FolderTable& folders);

} // namespace store
