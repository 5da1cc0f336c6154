#include "store/ListIds.h"

namespace store {

int ViewKindListId(int viewKind, int currentFolderListId) {
    switch (viewKind) {
    case kViewMailFolder:
        return currentFolderListId;
    case kViewTrash:
        return kTrashListId;
    case kViewPending:
        return kPendingListId;
    case kViewDrafts:
        return kDraftsListId;
    case kViewSent:
        return kSentListId;
    case kViewAddressList:
        return kAddressListId;
    case kViewJunk:
        return kJunkListId;
    case kViewBackup:
        return kBackupListId;
    case kViewBroadcast:
        return kBroadcastRosterListId;
    case kViewWebMail:
        return 0;
    case kViewOtherPrograms:
        return kOtherProgramsListId;
    default:
        return kFirstFolderListId;
    }
}

int ListIdToViewKind(int listId) {
    switch (listId) {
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
    case kBackupListId:
    case kTreeBackupId:
        return kViewBackup;
    case kOtherProgramsListId:
    case kTreeOtherProgramsId:
        return kViewOtherPrograms;
    default:
        break;
    }
    if (IsFolderListId(listId))
        return 11 + (listId - kFirstFolderListId);
    return listId;
}

bool IsFolderListId(int listId) {
    return listId >= kFirstFolderListId && listId <= kLastFolderListId;
}

bool IsFolderOrJunkListId(int listId) {
    return IsFolderListId(listId) || listId == kJunkListId;
}

bool IsReceivedMailListId(int listId) {
    return IsFolderListId(listId) || listId == kTrashListId || listId == kJunkListId ||
           listId == kBackupListId || listId == kOtherProgramsListId;
}

bool IsMailListId(int listId) {
    return IsReceivedMailListId(listId) || listId == kSentListId || listId == kPendingListId;
}

bool IsItemListId(int listId) {
    return IsMailListId(listId) || listId == kDraftsListId || listId == kAddressListId;
}

bool IsReceivedMailView(int viewKind) {
    return viewKind == kViewMailFolder || viewKind == kViewTrash || viewKind == kViewJunk ||
           viewKind == kViewBackup || viewKind == kViewOtherPrograms;
}

bool IsUserFolderId(int listId, int serverFolderCount) {
    return listId >= kFirstFolderListId + serverFolderCount && listId <= kLastFolderListId;
}

std::string ListDisplayName(int listId) {
    switch (listId) {
    case kTrashListId:
        return "ごみ箱";
    case kJunkListId:
        return "迷惑メール";
    case kBackupListId:
        return "バックアップ";
    default:
        return "受信リスト";
    }
}

} // namespace store
