#pragma once
// What opening a folder-tree row does (a click beside its box, or a keyboard move to it): the
// decision, for the main window to carry out.

#include <string>

#include "store/TreeItemStore.h"

namespace store {

enum class TreeOpenAction {
    kNothing,
    kShowAbout,         // the root row
    kOpenList,          // switch to `viewKind` showing the row's list
    kMoveCurrentFolder, // a collapsed group heading: only the current folder moves
};

// The main window's state that decides what a row opens.
struct TreeOpenContext {
    int viewKind = 0;
    int currentFolderOrdinal = 0;
    int serverFolderCount = 0;  // receive folders take ordinals below this
    int lastReceiveOrdinal = 0; // the last ordinal chosen among receive folders
    int lastOtherOrdinal = 0;   // and among the other folders
};

struct TreeOpenDecision {
    TreeOpenAction action = TreeOpenAction::kNothing;
    int listId = 0; // the row's id
    int viewKind = -1;
    bool selectFolder = false;      // a folder row: make it the current folder
    std::string backupSubfolder;    // a backup month: "<year>年/<month, two digits>月"
    std::string otherProgramFolder; // a folder of the other mail program: its path; remember the row
    int webTab = -1;                // a web-mail tab row: the tab to show
    int currentFolderOrdinal = -1;  // kMoveCurrentFolder: the new current ordinal
    bool operator==(const TreeOpenDecision&) const = default;
};

// What opening shown row `row` does. The root shows the About box; the backup row and the year
// rows open nothing; every row that is no heading opens its list in the view its id gives; the
// two group headings open nothing, but while collapsed they move the current folder to the
// last one chosen in their group (see the body for when).
TreeOpenDecision DecideTreeOpen(const TreeItemStore& tree, int row, const TreeOpenContext& context);

} // namespace store
