#pragma once
// The rows of the copy-to-folder dialog: the folders the selected mails can go to, and the checks
// of its OK.

#include <optional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "store/FolderTable.h"

namespace store {

// Icons of the target rows, by what the folder is.
enum CopyTargetIcon {
    kTargetIconAccount = 281,
    kTargetIconUserFolder = 263,
    kTargetIconOutside = 492,
    kTargetIconOutsideStartDrive = 495,
};

// One selected mail: its subject cell and its file.
struct CopySourceRow {
    std::string subject;
    std::string path;
};

struct CopyTargetRow {
    std::string text; // the account's identifying name or the folder's display name
    std::string path; // the folder's directory
    int icon = kTargetIconAccount;
};

// The targets offered for mails of list `sourceListId`: every folder in the order of the folder
// tree (its ordinal): each account's receive folder (named after its account) with its
// sub-folders, then the user and outside folders with theirs; never the source folder and never
// a folder whose directory is missing. The folders stop at the first one without a display name.
std::vector<CopyTargetRow> CopyTargetRows(FolderTable& folders, const common::AccountTable& accounts,
                                          int sourceListId);

inline constexpr const char* kNoCopyTargetText = "移動先を指定してください";
inline constexpr const char* kSameCopyTargetText = "移動先と移動元が同じです";

// The warning of the dialog's OK: no target chosen (`targetPath` empty), or the target is the
// folder of the first selected file (compared without letter case); nothing when it may go on.
std::optional<std::string> CheckCopyTarget(const std::string& targetPath, const std::string& firstSourceFile);

// The text of a source row: its subject, or "件名なし".
std::string CopySourceRowText(const std::string& subject);

} // namespace store
