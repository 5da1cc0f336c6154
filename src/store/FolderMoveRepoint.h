#pragma once
// What follows a folder whose directory got a new path: the trash and junk rows that name files
// of the folder, of its mirrors below "Dust" and "Spam" or of its sub-folders, and the mails the
// panes remember as shown, so that nothing names the old path afterwards.

#include <string>

#include "common/AccountRecords.h"
#include "store/ListSet.h"

namespace store {

// `path` with the directory `oldBase` it lies in (or is) replaced by `newBase`; `path` unchanged
// when it lies elsewhere. Whole path components are compared, so "Work2" is not below "Work".
std::string RebasePathBelow(const std::string& path, const std::string& oldBase, const std::string& newBase);

// Re-points the rows of the trash and the junk list after the folder at `oldPath` was renamed to
// `newPath` (its directory and mirrors renamed first, the folder table holding the new paths).
// A row's file that stayed behind (a mirror that could not be renamed because its new name was
// taken) is moved to the new place under a free name, and so is what is left in the old
// mirrors, which then go. Also the panes' shown mail files.
void RepointItemsAfterFolderMove(ListSet& lists, const common::AccountTable& accounts,
                                 const std::string& oldPath, const std::string& newPath);

} // namespace store
