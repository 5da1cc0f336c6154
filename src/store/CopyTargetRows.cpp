/*
 * Builds the copy dialog's target rows from the folder table in ordinal order and checks the
 * chosen target before the copy goes on. Each row carries a label, a directory and an icon id
 * picked by folder kind. Receive folders at the top nesting level, whose account slot is in use,
 * take the account's identifying name as their label.
 */
#include "store/CopyTargetRows.h"

#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "store/OutsideFolders.h"

namespace store {

namespace {

// Any kind other than the two outside kinds gets the user-folder icon, including receive folders
// that are not shown as an account.
int IconOfFolder(int kind) {
    switch (kind) {
    case kFolderOutside:
        return kTargetIconOutside;
    case kFolderOutsideStartDrive:
        return kTargetIconOutsideStartDrive;
    default:
        return kTargetIconUserFolder;
    }
}

} // namespace

std::vector<CopyTargetRow> CopyTargetRows(FolderTable& folders, const common::AccountTable& accounts,
                                          int sourceListId) {
    std::vector<CopyTargetRow> rows;
    for (int ordinal = 0; ordinal < kFolderCount; ++ordinal) {
        const ListPane* folder = folders.FindFolderByOrdinal(ordinal);
        // Missing ordinals, the source list and folders whose directory is gone are skipped
        // without ending the scan.
        if (!folder || folder->listId == sourceListId || !common::DirectoryExists(folder->folderPath))
            continue;
        if (folder->displayName.empty())
            break;
        const bool accountFolder = folder->folderKind == kFolderAccountReceive && folder->nestingLevel == 0;
        const size_t slot = folder->accountIndex;
        // The slot must be inside the table and in use; otherwise the folder keeps its display
        // name and kind icon.
        if (accountFolder && slot < accounts.size() && accounts[slot].IsInUse())
            rows.push_back({accounts[slot].identName, folder->folderPath, kTargetIconAccount});
        else
            rows.push_back({folder->displayName, folder->folderPath, IconOfFolder(folder->folderKind)});
    }
    return rows;
}

std::optional<std::string> CheckCopyTarget(const std::string& targetPath,
                                           const std::string& firstSourceFile) {
    if (targetPath.empty())
        return std::string(kNoCopyTargetText);
    // Only the folder of the first source file is compared.
    if (common::EqualsNoCase(targetPath, common::GetFolderOfPath(firstSourceFile)))
        return std::string(kSameCopyTargetText);
    return std::nullopt;
}

std::string CopySourceRowText(const std::string& subject) {
    return subject.empty() ? std::string("件名なし") : subject;
}

} // namespace store
