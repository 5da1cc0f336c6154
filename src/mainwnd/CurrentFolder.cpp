/*
 * Makes a listed folder current in the run's view state. The ordinal is clamped to the last
 * folder, then recorded as the last receive folder when it is below the server-folder count, or as
 * the last other folder otherwise; an unknown list id changes nothing.
 */
#include "mainwnd/CurrentFolder.h"

#include <algorithm>

#include "frame/RunContext.h"

namespace mainwnd {

void SelectCurrentFolder(frame::RunContext& run, int listId) {
    const store::ListPane* entry = run.lists.FindFolderList(listId);
    if (!entry)
        return;
    const store::FolderTable& folders = run.lists.folders();
    run.view.currentFolderListId = entry->listId;
    run.view.currentFolderIndex = std::min(entry->ordinal, std::max(0, folders.CountFolders() - 1));
    if (entry->ordinal < folders.CountServerFolders())
        run.view.lastReceiveFolderIndex = entry->ordinal;
    else
        run.view.lastOtherFolderIndex = entry->ordinal;
}

} // namespace mainwnd
