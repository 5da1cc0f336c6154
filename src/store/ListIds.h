#pragma once
// The numbers that name the list panes (list ids) and what the main window shows (view kinds),
// and the small questions the program asks about them. The values are stored in files and sent
// between copies of the program, so they never change.

#include <array>
#include <string>

namespace store {

// List ids.
inline constexpr int kFirstFolderListId = 21000; // 21000-21049: the 50 mail folders
inline constexpr int kLastFolderListId = 21049;
inline constexpr int kFolderCount = 50;
inline constexpr int kTrashListId = 1030;        // "Dust"
inline constexpr int kJunkListId = 1031;         // "Spam"
inline constexpr int kDraftsListId = 1033;       // "Ysnd": drafts and templates
inline constexpr int kSentListId = 1034;         // "Send"
inline constexpr int kBroadcastBoxListId = 1036; // right list of the broadcast page
inline constexpr int kPendingListId = 1038;      // "Resv"
inline constexpr int kJunkSenderListId = 1074;   // registered junk senders
inline constexpr int kAddressListId = 1260;
inline constexpr int kGroupListId = 1261;
inline constexpr int kBroadcastRosterListId = 1817; // left list of the broadcast page
inline constexpr int kBackupListId = 41000;
inline constexpr int kOtherProgramsListId = 42000;
inline constexpr int kOtherProgramsListId2 = 43000; // FindList's second name for 42000

// The special lists: every pane of a run besides the folders and the two broadcast lists, in the
// order their panes are set up and their controls made.
inline constexpr std::array<int, 10> kSpecialListIds = {
    kTrashListId,      kJunkListId,    kDraftsListId, kSentListId,   kPendingListId,
    kJunkSenderListId, kAddressListId, kGroupListId,  kBackupListId, kOtherProgramsListId};

// Folder-tree rows that carry no list of their own.
inline constexpr int kTreeRootId = 40000;
inline constexpr int kTreeReceiveGroupId = 40001;
inline constexpr int kTreeFolderGroupId = 40002;
inline constexpr int kTreeBackupId = 40003;
inline constexpr int kTreeBroadcastId = 40004;
inline constexpr int kTreeOtherProgramsId = 40005;
inline constexpr int kTreeWebMailId = 1632;

// View kinds.
enum ViewKind {
    kViewMailFolder = 0,
    kViewTrash = 1,
    kViewPending = 2,
    kViewDrafts = 3,
    kViewSent = 4,
    kViewAddressList = 5,
    kViewJunk = 6,
    kViewBackup = 7,
    kViewBroadcast = 8,
    kViewWebMail = 9,
    kViewOtherPrograms = 10,
};

// The list a view kind other than 0 shows (9 web mail: 0); 21000 for a kind outside 0-10. For
// kind 0 the caller supplies the current folder's list id.
int ViewKindListId(int viewKind, int currentFolderListId);

// 1030 -> 1, 1038 -> 2, 1033 -> 3, 1034 -> 4, 1260 -> 5, 1031 -> 6, 41000 and 40003 -> 7,
// 42000 and 40005 -> 10, a folder id 21000+n -> 11+n (never a view kind, so "< 11" tells the
// special lists from folders); any other value unchanged.
int ListIdToViewKind(int listId);

bool IsFolderListId(int listId);       // 21000-21049
bool IsFolderOrJunkListId(int listId); // 21000-21049 and 1031
bool IsReceivedMailListId(int listId); // 1030, 1031, 41000, 42000, 21000-21049
bool IsMailListId(int listId);         // received-mail lists, 1034, 1038
bool IsItemListId(int listId);         // mail lists, 1033, 1260
bool IsReceivedMailView(int viewKind); // 0, 1, 6, 7, 10
// The three lists of mail the user writes: drafts, sent and pending (1033, 1034, 1038).
inline bool IsSendItemList(int listId) {
    return listId == kDraftsListId || listId == kSentListId || listId == kPendingListId;
}
inline bool IsSendItemView(int viewKind) {
    return viewKind == kViewPending || viewKind == kViewSent || viewKind == kViewDrafts;
}
// 21000 + serverFolderCount <= id <= 21049: a folder after the account receive folders.
bool IsUserFolderId(int listId, int serverFolderCount);

// The name of a list for progress texts: "ごみ箱", "迷惑メール", "バックアップ", and "受信リスト"
// for every other list.
std::string ListDisplayName(int listId);

} // namespace store
