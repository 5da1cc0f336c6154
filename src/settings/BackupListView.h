#pragma once
// The backup list (list 41000) showing one month folder of the backup root: the folder's list
// file loaded, or, when a backup dropped it, the rows rebuilt from the folder's mail files and
// the list file written again.

#include <filesystem>
#include <string>

#include "common/AccountRecords.h"
#include "common/SecretBox.h"
#include "store/ListSet.h"

namespace settings {

struct BackupViewState {
    std::filesystem::path lastLoadedListFile; // the list file last loaded into the backup list
};

enum class BackupViewOpen {
    kKept,    // the same list file as last loaded: the rows stay
    kLoaded,  // read from the month's list file
    kRebuilt, // the list file was missing: rows read from the mail files, the file written
};

// Shows `folder` (a full path) in the backup list: a folder other than the one shown first gets
// the shown folder's list file written (unless a backup dropped it since), then the rows come from `folder`'s
// list file or, without one, from its mail files (the list file then written). Answers what was done.
BackupViewOpen OpenBackupFolder(store::ListSet& lists, const common::AccountTable& accounts,
                                const common::SecretBox& box, const std::filesystem::path& folder,
                                BackupViewState& state);

// The same for "<year>年/<month>月" below the backup root; kKept without a backup root.
BackupViewOpen OpenBackupSubfolder(store::ListSet& lists, const common::AccountTable& accounts,
                                   const common::SecretBox& box, const std::string& name,
                                   BackupViewState& state);

} // namespace settings
