#include "store/ListColumns.h"

#include "store/ListIds.h"

namespace store {

int ColumnLayout::ColumnOf(int item) const {
    if (item == kFileColumnItem)
        return fileColumn;
    if (item == kFlagColumnItem)
        return flagColumn;
    if (item < 0 || item >= static_cast<int>(columnOfItem.size()))
        return -1;
    return columnOfItem[static_cast<size_t>(item)];
}

int ColumnLayout::ItemAt(int column) const {
    if (column < 0 || column >= Count())
        return kNoItem;
    return columns[static_cast<size_t>(column)].item;
}

int CatalogueTableOf(int listId) {
    if (IsFolderListId(listId) || listId == kBackupListId || listId == kOtherProgramsListId)
        return common::kReceivedListTable;
    switch (listId) {
    case kTrashListId:
    case kJunkListId: return common::kTrashTable;
    case kDraftsListId:
    case kSentListId:
    case kPendingListId: return common::kDraftsTable;
    case kAddressListId: return common::kAddressListTable;
    default: return -1;
    }
}

ListColors GetDefaultColors(int listId) {
    switch (listId) {
    case kTrashListId: return {0xEBEBEB, 0x000000};
    case kJunkListId:
    case kJunkSenderListId: return {0xB4B4B4, 0x000000};
    case kDraftsListId: return {0xE7FFFF, 0x000000};
    case kPendingListId: return {0xF0FFFF, 0x000000};
    case kSentListId: return {0xBFD2D9, 0x000000};
    case kAddressListId: return {0xDEEFFA, 0x000000};
    case kGroupListId: return {0xCFE0EB, 0x000000}; // ShadeColor of the address list's
    case kBackupListId: return {0x646464, 0xFAFAFA};
    case kOtherProgramsListId: return {0xFFFFFF, 0x141414};
    default: return {0xFFFFFF, 0x000000};
    }
}

} // namespace store
