#pragma once
// Gathers what a popup menu is built from out of the run's lists and settings: the folder entry,
// the first selected row's state, the tree items shown and the options.

#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "mainwnd/PopupContext.h"
#include "store/ListSet.h"

namespace mainwnd {

// Where the gatherer reads from.
struct PopupSources {
    const store::ListSet& lists;
    const common::AppSettings& settings;
    int viewKind = 0;
    bool receiveBusy = false;
    bool toolViewHidden = false;
};

// The folder entry of a mail folder pane (its directory looked up on disk).
PopupFolder FolderOfPane(const store::ListPane& pane);

// The context of the list popup of `listId` with `selectedRows` (row indices, the first first).
PopupContext GatherListPopup(const PopupSources& sources, int listId, const std::vector<int>& selectedRows);

// The context of the tree popup of the row with `id` at `level` whose hidden fifth column holds
// `column4`.
PopupContext GatherTreePopup(const PopupSources& sources, int id, int level, const std::string& column4);

// Whether a folder of the other mail program's store is its drafts folder: its path below the
// store begins with "下書き" or "Draft".
bool IsExternalDraftsFolder(const std::string& storeFolder, const std::string& folder);

} // namespace mainwnd
