#pragma once
// The address book's controls in the main window and the commands of the address list and the
// group pane.

namespace addressbook {

// The address-book button (id = command) and the lists that are controls of their own.
inline constexpr int kBtnAddressBook = 32905;
inline constexpr int kAddressList = 1260;
inline constexpr int kGroupList = 1261;

// The address list and the group pane.
inline constexpr int kCmdAddSenderToAddressList = 1048;
inline constexpr int kCmdNewAddressEntry = 1027;
inline constexpr int kCmdChangeItem = 1070;
inline constexpr int kCmdNewGroupList = 60004;
inline constexpr int kCmdAddGroupMembers = 60005;
inline constexpr int kCmdChangeGroupMembers = 60006;
inline constexpr int kCmdClearAddressMarks = 32800;
inline constexpr int kCmdFirstAddressMark = 20030; // 20030-20037: address-list marks 1-8
inline constexpr int kCmdCopyAddressItems = 32797;
inline constexpr int kCmdCopyAddressCell = 32798;
inline constexpr int kCmdNewMailToEntries = 1044;
inline constexpr int kCmdNewMailToGroups = 60008;
inline constexpr int kCmdMakeGroupFromMail = 1812;
inline constexpr int kCmdShowAddressList = 32941;

// Importing into the address book.
inline constexpr int kCmdImportVCard = 32969;
inline constexpr int kCmdImportContactsFolder = 6624;

} // namespace addressbook
