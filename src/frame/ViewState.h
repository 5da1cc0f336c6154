#pragma once
// What the main window shows and where it was: the view kind, the current folder and the pages
// that "LastCond" and "WindowPos" keep between runs.

#include <string>

#include "store/CurrentFolder.h"
#include "store/ListIds.h"

namespace frame {

// The current folder and the last ones come from the folder selection.
struct ViewState : store::FolderSelection {
    int viewKind = store::kViewMailFolder;
    int menuTargetListId = 0; // the list the last popup menu was opened for
    // The tree row the last folder-tree menu was opened for: its hidden fifth column and level.
    std::string menuTargetTreeValue;
    int menuTargetTreeLevel = 0;
    int viewTabPage = 0;
    int setupStartPage = 0;
    int composeLayoutFlags = 0;
    bool fullScreenPending = false;
    std::string shownGroupPath; // the group list the group pane shows
};

} // namespace frame
