#pragma once
// Removing a deleted send item for good: its record, the saved mail a pending or sent record
// names and the item's own folder beside the record.

#include <filesystem>
#include <string>

#include "store/SendItemRecordFile.h"

namespace store {

// Deletes every file of the record's item folder (the folder beside it named like the record
// without its extension; read-only files are made writable first) and removes the folder.
// Nothing when there is no such folder; a symbolic link is never followed.
void RemoveEmptyItemFolders(const std::filesystem::path& recordPath);

// What removing an item came to.
enum class ItemPurge {
    kDone,
    kRecordNotDeleted, // the record file is still there (nothing else was touched)
    kMailNotDeleted,   // the saved mail could not be deleted; the record stays
};

// Removes the item of `recordPath` (list 1033, 1034 or 1038): for pending and sent items first
// the saved mail the record names ("MailFile: "), when it exists and lies in the item's folder or
// beside the record, never a file elsewhere (a received mail the item answers stays); then the
// record; then the item folder.
ItemPurge PurgeSendItem(const std::filesystem::path& recordPath, int listId, const SendItemFileEnv& env);

} // namespace store
