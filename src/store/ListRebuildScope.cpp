/*
 * Turns a folder-tree row into the part of the backup a rebuild reads, choosing by the row's id
 * and tree level, and copies that choice into a RebuildRequest.
 */
#include "store/ListRebuildScope.h"

#include "store/ListIds.h"

namespace store {
namespace fs = std::filesystem;

BackupRebuildTarget BackupRebuildTargetOfRow(const TreeItemStore& tree, int row, const fs::path& backupFolder,
                                             const std::string& shownMonth) {
    BackupRebuildTarget target;
    if (backupFolder.empty())
        return target;
    const int item = tree.ItemOfRow(row);
    // A row with no item gets id 0, which falls through to the shown-month case.
    const int id = item < 0 ? 0 : tree.GetItemInt(item, kTreeColumnId);
    if (id == kTreeBackupId) {
        target.scope = BackupScope::kAll;
        target.path = backupFolder;
    } else if (id == kBackupListId && tree.GetItemLevel(item) == 2) {
        target.scope = BackupScope::kYear;
        target.path = backupFolder / tree.GetItemText(item, kTreeColumnName);
    } else if (id == kBackupListId && tree.GetItemLevel(item) == 3) {
        // A level 3 month row's path joins the parent year's name and its own: year row "Y" with
        // month row "M" gives backupFolder/Y/M.
        const int year = tree.ParentItem(item);
        target.scope = BackupScope::kMonth;
        target.shownName = tree.GetItemText(item, kTreeColumnName);
        target.path = backupFolder / tree.GetItemText(year, kTreeColumnName) / target.shownName;
    } else if (!shownMonth.empty()) {
        target.scope = BackupScope::kMonth;
        target.path = shownMonth;
        target.shownName = target.path.filename().string();
    }
    return target;
}

void SetBackupTarget(RebuildRequest& request, const BackupRebuildTarget& target) {
    request.backupScope = target.scope;
    request.backupPath = target.path;
    request.backupShownName = target.shownName;
}

} // namespace store
