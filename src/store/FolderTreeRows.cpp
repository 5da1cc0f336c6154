/*
 * Shared helpers that read and write a folder-tree row's hidden cells. Every row's kind, id, item
 * index and counts go through SetTreeRowData and SetTreeItemCount, so the shown count and the
 * stored count stay in step.
 */
#include "store/FolderTreeRows.h"

namespace store {

int TreeRowViewKind(int id) {
    if (IsFolderListId(id))
        return kViewMailFolder;
    switch (id) {
    case kTreeBroadcastId:
        return kViewBroadcast;
    case kTreeWebMailId:
    case kTreeWebTabId:
        return kViewWebMail;
    default:
        break;
    }
    // The special lists open the view of their list; ids of no list answer themselves there.
    const int viewKind = ListIdToViewKind(id);
    return viewKind == id ? -1 : viewKind;
}

void SetTreeRowData(TreeItemStore& tree, int item, int kind, int count, int id, const std::string& extra) {
    tree.StoreItemInt(item, kTreeColumnKind, kind);
    tree.StoreItemInt(item, kTreeColumnId, id);
    SetTreeItemCount(tree, item, count);
    tree.StoreItemInt(item, kTreeColumnItem, item);
    tree.SetItemText(item, kTreeColumnExtra, extra);
}

void SetTreeItemCount(TreeItemStore& tree, int item, int count) {
    tree.StoreItemInt(item, kTreeColumnStoredCount, count);
    // -1 stays stored while the shown cell goes blank, so a later redisplay of the stored count
    // also shows blank.
    tree.SetItemText(item, kTreeColumnCount, count == -1 ? std::string() : std::to_string(count));
}

int FindTreeRow(const TreeItemStore& tree, int id) {
    for (int row = 0; row < tree.RowCount(); ++row)
        if (TreeRowId(tree, row) == id)
            return row;
    return -1;
}

// Items are scanned rather than rows, so rows under a collapsed parent are found too.
int FindTreeItem(const TreeItemStore& tree, int id) {
    for (int item = 0; item < tree.ItemCount(); ++item)
        if (tree.GetItemInt(item, kTreeColumnId) == id)
            return item;
    return -1;
}

} // namespace store
