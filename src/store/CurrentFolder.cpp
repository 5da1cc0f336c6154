/*
 * Records a folder as the window's current one and remembers its ordinal by kind: ordinals below
 * the count of server folders are receive folders.
 */
#include "store/CurrentFolder.h"

#include <algorithm>

#include "store/FolderTable.h"
#include "store/ListSet.h"

namespace store {

void SelectCurrentFolder(const ListSet& lists, FolderSelection& selection, int listId) {
    const ListPane* entry = lists.FindFolderList(listId);
    if (!entry)
        return;
    const FolderTable& folders = lists.folders();
    selection.currentFolderListId = entry->listId;
    // Clamped to the last folder, and to 0 when there are none: ordinal 7 with 5 folders gives 4.
    // The remembered ordinals below are not clamped.
    selection.currentFolderIndex = std::min(entry->ordinal, std::max(0, folders.CountFolders() - 1));
    if (entry->ordinal < folders.CountServerFolders())
        selection.lastReceiveFolderIndex = entry->ordinal;
    else
        selection.lastOtherFolderIndex = entry->ordinal;
}

} // namespace store
