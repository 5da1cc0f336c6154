#include "store/StartupSeams.h"

namespace store {

// Each of these waits for the folder table and the mail lists.
void LoadMailFolders(const std::filesystem::path&) {}
void RebuildFolderTree() {}
void RebuildMailLists(int) {}
void LoadListsFromListFiles() {}
void SwitchToList(int) {}

} // namespace store
