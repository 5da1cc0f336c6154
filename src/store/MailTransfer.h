#pragma once
// Copying or moving one stored mail file into another folder, so that no mail is ever lost on
// the way: a move inside one file system is a single rename; a copy (or a move across file
// systems) is written under a temporary name in the target folder, forced to disk and only then
// given its name, and a move removes the source after that, never before.

#include <filesystem>
#include <string>

namespace store {

enum class TransferOutcome {
    kDone,           // the target holds the mail (and a move removed the source)
    kSameFolder,     // the source already lies in the target folder: nothing changed
    kTargetExists,   // a file of that name is in the target folder and was not to be replaced
    kNoTargetFolder, // the target folder does not exist
    kFailed,         // the copy could not be made; the source and any old target are untouched
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::kFailed;
    std::filesystem::path target; // the target file's path (set for every outcome but kSameFolder)
    std::string error;            // the system's words for a failure
    bool sourceKept = false;      // a move whose source could not be removed after the copy
};

// Copies (`move` false) or moves the mail file `source` into `targetFolder` under the same file
// name. An existing target is replaced only when `replace` is set, and then in one step, so that
// either the old or the new mail is there at any moment.
TransferResult TransferMailFile(const std::filesystem::path& source,
                                const std::filesystem::path& targetFolder, bool move, bool replace);

// The same for a caller that has made the folder checks once for a whole batch: `targetFolder`
// exists and is not the folder `source` lies in.
TransferResult TransferMailFileChecked(const std::filesystem::path& source,
                                       const std::filesystem::path& targetFolder, bool move, bool replace);

// Forces a folder's entries (names made, renamed or removed in it) to disk; false when it cannot.
// A batch of renames calls it once at its end for each folder it touched.
bool SyncFolder(const std::filesystem::path& folder);

} // namespace store
