#pragma once
// Which part of the backup a rebuild of the backup list reads, from the folder tree's row.

#include <filesystem>
#include <string>

#include "store/ListRebuild.h"
#include "store/TreeItemStore.h"

namespace store {

struct BackupRebuildTarget {
    BackupScope scope = BackupScope::kNone;
    std::filesystem::path path; // the month, the year or the backup folder
    std::string shownName;      // the month row's name (a month)
};

// The backup root row (40003): every year of `backupFolder`; a year row: its months; a month
// row: that month. Any other row (or none): the month the backup list shows (`shownMonth`, its
// whole path), nothing when it shows none. Nothing without a backup folder.
BackupRebuildTarget BackupRebuildTargetOfRow(const TreeItemStore& tree, int row,
                                             const std::filesystem::path& backupFolder,
                                             const std::string& shownMonth);

// Fills the request's backup fields from a target.
void SetBackupTarget(RebuildRequest& request, const BackupRebuildTarget& target);

} // namespace store
