#pragma once
// Removing the directory of a mail folder that is deleted: only a directory that holds nothing
// but the folder's own list and settings files goes, and with it the folder's mirrors below
// "Dust" and "Spam" and the trash and junk rows of their mails.

#include <filesystem>
#include <string>

#include "common/AccountRecords.h"
#include "store/ListSet.h"

namespace store {

// True when `folder` is a directory (not a link) whose entries are all plain files named like
// the list and settings files of a folder ("list.txt", "custom.txt", "doho.sdh" ...).
bool FolderHoldsOnlyListFiles(const std::filesystem::path& folder);

// The mirror of `folderPath` below "<mailRoot>/<store>" ("Dust" or "Spam"): the same part below
// "<mailRoot>/Recv", as the trash names it. Empty when the folder does not lie below "Recv"
// (compared exactly, component by component), so an outside folder has no mirror.
std::filesystem::path FolderMirrorPath(const std::filesystem::path& mailRoot, const std::string& folderPath,
                                       const char* storeFolder);

// Removes the folder's directory after its list and settings files; when it holds anything
// else, or cannot be removed, nothing is deleted (the files removed first are written back).
// Then each of its mirrors below "Dust" and "Spam" that exists and lies inside its store folder
// (links resolved) is emptied of its files and removed, and the trash (junk) rows of the files
// deleted from it are dropped. True when the folder's directory was removed.
bool RemoveFolderDirectory(ListSet& lists, const common::AccountTable& accounts,
                           const std::string& folderPath);

} // namespace store
