#pragma once
// What the start and the end of a run need of the mail store. Each function stands in for a
// store operation that is not built yet and does nothing until it is.

#include <filesystem>

namespace store {

// Loads the folder table from "Folder.txt" and each folder's "custom.txt". Does nothing yet.
void LoadMailFolders(const std::filesystem::path& dataFolder);
// Rebuilds the folder tree from the folder table. Does nothing yet.
void RebuildFolderTree();
// Rebuilds every mail list from the mail files; reason 2 after a run that did not end normally,
// 1 otherwise. Does nothing yet.
void RebuildMailLists(int reason);
// Loads the special lists and the folders from their list files. Does nothing yet.
void LoadListsFromListFiles();
// Shows the list of a view kind. Does nothing yet.
void SwitchToList(int viewKind);

} // namespace store
