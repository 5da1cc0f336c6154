/*
 * Recomputes the folder tree's counts and folder images from the counts the lists keep, walking
 * the shown rows by index. Backup month rows and other-program rows keep the count from when they
 * were last opened: only the selected row reads its list's live row count, and the rest redisplay
 * their stored count. SetTreeRowCount and SetBackupTreeRowCount write one list's count after it
 * changes. They find the row by selection, by id, or by the packed year and month.
 */
#include "store/FolderTreeCounts.h"

#include <filesystem>
#include <system_error>

#include "store/FolderTreeRows.h"
#include "store/RowFiles.h"

namespace store {

namespace {

// The selected row of a list shown below a tree row (backup month, other-program folder) counts
// the list's rows; the others keep the count they had when last shown.
void RefreshShownListRow(TreeItemStore& tree, int item, bool selected, const ListPane* pane) {
    // Only the selected row can give a live count from its list. A null pane falls back to the
    // stored value.
    if (selected && pane) {
        SetTreeItemCount(tree, item, pane->rows.Count());
        return;
    }
    // The stored count is shown as it is, blank for -1.
    const int stored = tree.GetItemInt(item, kTreeColumnStoredCount);
    tree.SetItemText(item, kTreeColumnCount, stored == -1 ? std::string() : std::to_string(stored));
}

} // namespace

int FolderTreeImage(const ListPane& pane, bool outside, bool hasUnread) {
    int base = kTreeImageFolder;
    // Outside receive folders and outside-kind folders share one image. The remaining outside
    // kinds use the start-drive image.
    if (outside)
        base = pane.folderKind == kFolderAccountReceive || pane.folderKind == kFolderOutside
                   ? kTreeImageOutside
                   : kTreeImageOutsideStart;
    return base + (hasUnread ? 1 : 0);
}

bool IsMissingOutsideFolder(const ListPane& pane, const common::AccountTable& accounts) {
    if (!IsExternalFolder(&pane, accounts))
        return false;
    std::error_code error;
    // The error_code overload returns false instead of throwing, so a path that cannot be read
    // also counts as missing.
    return !std::filesystem::is_directory(pane.folderPath, error);
}

void RefreshTreeCounts(TreeItemStore& tree, const ListSet& lists, const common::AccountTable& accounts,
                       int selectedRow) {
    for (int row = 0; row < tree.RowCount(); ++row) {
        const int item = tree.ItemOfRow(row);
        const int id = tree.GetItemInt(item, kTreeColumnId);
        const int level = tree.GetItemLevel(item);
        // Rows with ids between the root id and the broadcast id, and the web-mail row, keep their
        // cells untouched.
        if (id == kTreeWebMailId || (id >= kTreeRootId && id <= kTreeBroadcastId))
            continue;
        if (id == kTreeWebTabId) {
            tree.SetItemText(item, kTreeColumnCount, {});
        } else if (id == kBackupListId) {
            // Only month rows below level 2 are counted. The year rows are skipped.
            if (level > 2)
                RefreshShownListRow(tree, item, row == selectedRow, lists.FindList(kBackupListId));
        } else if (id == kOtherProgramsListId) {
            // Level 1 is the other-program node itself, so only the rows below it are counted.
            if (level > 1)
                RefreshShownListRow(tree, item, row == selectedRow, lists.FindList(kOtherProgramsListId));
        } else if (const ListPane* pane = lists.FindList(id);
                   pane && tree.GetItemInt(item, kTreeColumnKind) == kTreeKindPlain) {
            const bool missing = IsMissingOutsideFolder(*pane, accounts);
            // A missing outside folder stores -1, which shows as a blank count.
            SetTreeItemCount(tree, item, missing ? -1 : pane->rows.KnownCount());
            if (IsFolderListId(id))
                tree.SetItemImage(item, FolderTreeImage(*pane, IsExternalFolder(pane, accounts),
                                                        pane->UnreadRowCount() > 0));
        }
    }
}

void SetTreeRowCount(TreeItemStore& tree, int listId, int count, int selectedRow, int viewKind) {
    if (listId == kOtherProgramsListId) {
        SetTreeItemCount(tree, tree.ItemOfRow(selectedRow), count);
    } else if (listId == kBackupListId) {
        if (viewKind != kViewBackup)
            return;
        const int item = tree.ItemOfRow(selectedRow);
        SetTreeItemCount(tree, item, count);
        tree.SetItemImage(item, kTreeImageFolder);
    } else {
        SetTreeItemCount(tree, FindTreeItem(tree, listId), count);
    }
}

void SetBackupTreeRowCount(TreeItemStore& tree, int year, int month, int count) {
    for (int item = 0; item < tree.ItemCount(); ++item) {
        if (tree.GetItemInt(item, kTreeColumnId) != kBackupListId || tree.GetItemLevel(item) <= 2)
            continue;
        const int value = tree.GetItemInt(item, kTreeColumnExtra);
        // Unpacks the extra value; for example, 458755 gives year 7 (>> 16) and month 3 (& 0xFF).
        // The first matching month row takes the count.
        if ((value >> 16) == year && (value & 0xFF) == month) {
            SetTreeItemCount(tree, item, count);
            return;
        }
    }
}

} // namespace store
