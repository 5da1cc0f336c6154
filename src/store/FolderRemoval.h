#pragma once
// Removing the directory of a mail folder that is deleted: only a directory that holds nothing
// but the folder's own list and settings files goes. The mails deleted from the folder stay in
// the trash and the junk list, in its mirrors below "Dust" and "Spam", and can be restored.

#include <filesystem>
#include <string>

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
// Then the directories of its mirrors that hold nothing go (RemoveEmptyMirrors); a mail in them
// keeps its place and its row. True when the folder's directory was removed.
bool RemoveFolderDirectory(const std::filesystem::path& mailRoot, const std::string& folderPath);

} // namespace store
