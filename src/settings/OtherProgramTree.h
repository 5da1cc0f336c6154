#pragma once
// The folder tree's rows of the mail program a user had before: its node, its standard folders
// under their Japanese names, its other folders and their sub-folders, each with the count of its
// mails. Building them checks each folder's mirror and drops a cached list that no longer shows
// the store: after a move to another machine, a first run of a new version, or a change in the
// store since the list was made.

#include <filesystem>
#include <string>
#include <vector>

#include "settings/OtherProgramStore.h"
#include "store/TreeItemStore.h"

namespace settings {

struct OtherProgramTreeInput {
    std::string storeFolder; // "WindowsMailDir"
    std::filesystem::path mailRoot;
    std::string nodeName;        // the catalogue item's name, for a store of mail folders
    std::string savedComputer;   // "ComputerName" as the settings file has it
    std::string currentComputer; // this machine's name
    int listRebuildReason = 0;   // not 0: every cached list is out of date
};

struct OtherProgramTreeResult {
    int lastItem = -1;                               // the last row added; -1 when none
    std::vector<std::filesystem::path> droppedLists; // cached lists (and their settings) deleted
};

// Appends the rows at the end of `tree`; adds none when the store is not there. The store is
// only read; mirror folders are made where missing.
OtherProgramTreeResult AddOtherProgramTree(store::TreeItemStore& tree, const OtherProgramTreeInput& input);

} // namespace settings
