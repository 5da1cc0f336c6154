#include "store/FolderTreeRows.h"

namespace store {

int TreeRowViewKind(int id) {
    if (IsFolderListId(id))
        return kViewMailFolder;
    switch (id) {
    case kTrashListId:
        return kViewTrash;
    case kPendingListId:
        return kViewPending;
    case kDraftsListId:
        return kViewDrafts;
    case kSentListId:
        return kViewSent;
    case kAddressListId:
        return kViewAddressList;
    case kJunkListId:
        return kViewJunk;
    case kTreeBackupId:
    case kBackupListId:
        return kViewBackup;
    case kTreeBroadcastId:
        return kViewBroadcast;
    case kTreeWebMailId:
    case kTreeWebTabId:
        return kViewWebMail;
    case kTreeOtherProgramsId:
    case kOtherProgramsListId:
        return kViewOtherPrograms;
    default:
        return -1;
    }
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
    tree.SetItemText(item, kTreeColumnCount, count == -1 ? std::string() : std::to_string(count));
}

int FindTreeRow(const TreeItemStore& tree, int id) {
    for (int row = 0; row < tree.RowCount(); ++row)
        if (TreeRowId(tree, row) == id)
            return row;
    return -1;
}

int FindTreeItem(const TreeItemStore& tree, int id) {
    for (int item = 0; item < tree.ItemCount(); ++item)
        if (tree.GetItemInt(item, kTreeColumnId) == id)
            return item;
    return -1;
}

} // namespace store
