/*
 * Gathers the command numbers of the window's popup menus as named constants, grouped by the
 * popups that offer them. The values select handlers in the command table, so renumbering one
 * detaches its menu item from its handler; some are bases that an index is added to, as their
 * comments show.
 */
#pragma once
// Command numbers the popup menus offer. They pick handlers in the command table, so they keep
// their values; commands the button bar or other tables already name are used under those names.

namespace mainwnd::popupcmd {

// Folders.
constexpr int kBulkBackupOn = 1609;
// A separate id from kBulkBackupOn, so turning bulk backup on and off reach different entries of
// the command table rather than one toggle.
constexpr int kBulkBackupOff = 32940;
constexpr int kDeleteFolder = 1610;
constexpr int kRenameFolder = 1611;
constexpr int kCustomizeFolder = 1612;
constexpr int kSortingRules = 1613;
constexpr int kBroadcastRoster = 1614;
constexpr int kForwardSettings = 1615;
constexpr int kFolderProperties = 1616;
constexpr int kNewFolder = 1617;
constexpr int kRegisterFixedDrive = 1628;
constexpr int kRegisterStartDrive = 1629;
constexpr int kExcludeFolder = 1630;
constexpr int kNewSubFolder = 1631;
constexpr int kForwardFtp = 1827;
constexpr int kForwardStart = 1829;
constexpr int kForwardStop = 1830;
constexpr int kRemoteControl = 7015;
constexpr int kReceiveFolder = 64002;
constexpr int kBackupFolder = 32895;
constexpr int kShowBackupFolder = 60000;
constexpr int kRebuildList = 32894;
constexpr int kMoveTop = 2000;
constexpr int kMoveBottom = 2001;
constexpr int kMoveDown = 2002;
constexpr int kMoveUp = 2003;
constexpr int kShowToolView = 1009;

// Display filters.
constexpr int kFilterAll = 9002;
// kFilterAll stands apart at 9002; the other six filters run 9005 to 9010 one apart, and 9004 is
// kAddressProperties.
constexpr int kFilterUnread = 9005;
constexpr int kFilterThisWeek = 9006;
constexpr int kFilterWithinWeek = 9007;
constexpr int kFilterToday = 9008;
constexpr int kFilterThisMonth = 9009;
constexpr int kFilterWithinMonth = 9010;

// Mails and items.
constexpr int kDeleteItems = 1017;
constexpr int kMarkRead = 1018;
constexpr int kMarkUnread = 1028;
constexpr int kEmptyFolder = 1013;
constexpr int kRestore = 1040;
constexpr int kClearMark = 1042;
constexpr int kSaveToDesktop = 1043;
constexpr int kAddSenderToAddressList = 1048;
constexpr int kEditSendItem = 1050;
constexpr int kPurgeSendItems = 1051;
constexpr int kPurgeAddresses = 1058;
constexpr int kItemProperties = 1079;
constexpr int kImportMailFiles = 1626;
constexpr int kExportSelected = 1627;
constexpr int kCopyToCopyList = 1819;
constexpr int kPasteCopyList = 1820;
constexpr int kCopyToFolder = 23000;
constexpr int kAddSenderToJunk = 32801;
constexpr int kMakeGroupFromMail = 1812;
// Mail replies run 20001 to 20004, with kReplyAll last after kForward; kRedirect lies outside the
// run at 1608.
constexpr int kReply = 20001;
constexpr int kNewMailToSender = 20002;
constexpr int kForward = 20003;
constexpr int kReplyAll = 20004;
constexpr int kRedirect = 1608;
// Mark n is 20010 + n - 1: mark 3 is 20012, mark 8 is 20017.
constexpr int kFirstMailMark = 20010;    // 20010-20017: marks 1-8
// Same scheme for address marks: mark 1 is 20030, mark 8 is 20037.
constexpr int kFirstAddressMark = 20030; // 20030-20037
constexpr int kDraftAttributes = 20431;
constexpr int kNewDraft = 32808;
constexpr int kNewTemplate = 32809;
constexpr int kSendHeld = 1618;
constexpr int kEditPending = 1619;
// The four other-program imports share 43101 to 43104: items at 43102 and 43101 (to drafts),
// folders at 43103 and 43104 (to drafts).
constexpr int kImportOtherItem = 43102;
constexpr int kImportOtherToDrafts = 43101;
constexpr int kImportOtherFolder = 43103;
constexpr int kImportOtherFolderToDrafts = 43104;

// Address list and group members.
constexpr int kNewAddressEntry = 1027;
constexpr int kNewMailToEntries = 1044;
constexpr int kChangeItem = 1070;
constexpr int kCopyAddressItems = 32797;
constexpr int kClearAddressMarks = 32800;
// The group commands take 60004 to 60008, skipping 60007.
constexpr int kNewGroupList = 60004;
constexpr int kAddGroupMembers = 60005;
constexpr int kChangeGroupMembers = 60006;
constexpr int kNewMailToGroups = 60008;
constexpr int kAddressProperties = 9004;
constexpr int kCopyMemberAddresses = 150;

// Junk senders and the broadcast page.
constexpr int kDeleteAllJunkEntries = 32802;
constexpr int kDeleteJunkEntries = 32803;
constexpr int kCustomizeJunkList = 32873;
constexpr int kDeleteSendBoxItem = 1201;

// Buttons' popups.
constexpr int kReceivePopup = 1047;
constexpr int kSignaturePopup = 1078;
constexpr int kMarkPopup = 20342;
constexpr int kDeleteAllPopup = 32796;
constexpr int kMarkAllReadPopup = 60111;
constexpr int kFindInPagePopup = 60112;
// The receive item of account index 2 is 102.
constexpr int kFirstAccountReceive = 100;  // 100 + account index
// Signature n (1 to 3) is 60000 + n, so the base itself is no signature item.
constexpr int kFirstSignatureMail = 60000; // 60001-60003
constexpr int kDeleteAllMail = 20340;
constexpr int kMarkAllRead = 7031;

} // namespace mainwnd::popupcmd
