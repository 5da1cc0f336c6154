#include "store/FolderTreeOpen.h"

#include <cstdio>

#include "store/FolderTreeRows.h"

namespace store {

namespace {

// A collapsed group heading moves the current folder into its group: the receive heading
// outside the folder view, or in it when the current folder is no receive folder; the folder
// heading in the folder view when the current folder is a receive folder.
TreeOpenDecision DecideHeading(int id, const TreeOpenContext& context) {
    TreeOpenDecision decision;
    decision.listId = id;
    const bool currentIsReceive = context.currentFolderOrdinal < context.serverFolderCount;
    const bool folderView = context.viewKind == kViewMailFolder;
    if (id == kTreeReceiveGroupId && (!folderView || !currentIsReceive)) {
        decision.action = TreeOpenAction::kMoveCurrentFolder;
        decision.currentFolderOrdinal = context.lastReceiveOrdinal;
    } else if (id == kTreeFolderGroupId && folderView && currentIsReceive) {
        decision.action = TreeOpenAction::kMoveCurrentFolder;
        decision.currentFolderOrdinal = context.lastOtherOrdinal;
    }
    return decision;
}

} // namespace

TreeOpenDecision DecideTreeOpen(const TreeItemStore& tree, int row, const TreeOpenContext& context) {
    TreeOpenDecision decision;
    const int item = tree.ItemOfRow(row);
    if (item < 0)
        return decision;
    const int id = tree.GetItemInt(item, kTreeColumnId);
    decision.listId = id;
    if (id == kTreeRootId) {
        decision.action = TreeOpenAction::kShowAbout;
        return decision;
    }
    if (id == kTreeBackupId || (id == kBackupListId && tree.GetItemLevel(item) < 3))
        return decision;
    if (IsTreeRowHeading(tree, row)) {
        if ((id == kTreeReceiveGroupId || id == kTreeFolderGroupId) && tree.IsItemCollapsed(item))
            return DecideHeading(id, context);
        return decision;
    }
    decision.viewKind = TreeRowViewKind(id);
    if (decision.viewKind < 0)
        return decision;
    decision.action = TreeOpenAction::kOpenList;
    if (id == kBackupListId) {
        const int value = tree.GetItemInt(item, kTreeColumnExtra);
        char month[8];
        std::snprintf(month, sizeof month, "%02d", value & 0xFF);
        decision.backupSubfolder = std::to_string(value >> 16) + "年/" + month + "月";
    } else if (id == kOtherProgramsListId) {
        decision.otherProgramFolder = tree.GetItemText(item, kTreeColumnExtra);
    } else if (id == kTreeWebTabId) {
        decision.webTab = tree.GetItemInt(item, kTreeColumnExtra);
    } else if (IsFolderListId(id)) {
        decision.selectFolder = true;
    }
    return decision;
}

} // namespace store
