#pragma once
// The commands of the mail store's lists, searches, marks, deleting and folder dialogs. A
// button's id is its command number.

namespace store {

inline constexpr int kCmdFindAll = 1022;
inline constexpr int kCmdQuickFind = 1111;
inline constexpr int kCmdFindBackup = 32892;
inline constexpr int kCmdManageFolders = 32910;

// Searching (the search button is the search command).
inline constexpr int kBtnSearch = 1022;

// The buttons that delete and mark the selected rows.
inline constexpr int kBtnDelete = 1017;
inline constexpr int kBtnMark = 1073;
inline constexpr int kBtnRead = 1018;
inline constexpr int kBtnUnread = 1028;

// Draft editing buttons.
inline constexpr int kDraftEdit = 1080;
inline constexpr int kDraftSave = 1081;
inline constexpr int kDraftCancel = 1082;
inline constexpr int kDraftKeepOnSend = 1083;
inline constexpr int kDraftInsertMode = 1157;

// The list rebuild's commands and the opening of a draft, sent or pending item.
inline constexpr int kCmdRebuildAllLists = 1049;
inline constexpr int kCmdRebuildCurrentList = 32874;
inline constexpr int kCmdRebuildAccountLists = 32894;
inline constexpr int kCmdRebuildNothing = 32875; // a menu entry without an effect
inline constexpr int kCmdEditSendItem = 1050;
inline constexpr int kCmdEditPendingItem = 1619;

// Marks.
inline constexpr int kCmdMarkAllRead = 7031;
inline constexpr int kCmdClearMarks = 1042;

// Deleting and the trash.
inline constexpr int kCmdDeleteAllToTrash = 1013;
inline constexpr int kCmdDeleteFolderItems = 1039;
inline constexpr int kCmdRestoreFromTrash = 1040;
inline constexpr int kCmdPurgeSelected = 1051;
inline constexpr int kCmdDeleteAllSendItems = 1052;
inline constexpr int kCmdPurgeSelectedAddresses = 1058;
inline constexpr int kCmdClearAddressList = 1062;
inline constexpr int kCmdDeleteAllMail = 20340;
inline constexpr int kCmdDraftAttributes = 20431;
inline constexpr int kCmdPurgeAllItems = 32804;

} // namespace store
