#pragma once
// The main window's commands of sending, the server, forwarding, sorting and junk mail.

namespace transport {

// Buttons (id = command): send every held mail, the server operations.
inline constexpr int kBtnSend = 32904;
inline constexpr int kBtnServer = 1091;

// Server operations (the menu item).
inline constexpr int kCmdServerOperations = 1161;

// Automatic forwarding and held mail.
inline constexpr int kCmdSendSelectedHeld = 1618;
inline constexpr int kCmdEditForwardSettings = 1615;

// Remote switching of automatic forwarding.
inline constexpr int kCmdRemoteControl = 7015;

// FTP: the FTP site of a folder's automatic forwarding.
inline constexpr int kCmdFtpSite = 1827;

// Automatic sorting: the conditions dialog of a folder.
inline constexpr int kCmdFolderSortingRules = 1613;

// Junk mail: the junk-sender list (a control of its own) and registering senders.
inline constexpr int kJunkSenderList = 1074;
inline constexpr int kCmdAddSenderToJunkList = 32801;
inline constexpr int kCmdDeleteAllJunkEntries = 32802;
inline constexpr int kCmdDeleteJunkEntries = 32803;
inline constexpr int kCmdCustomizeJunkList = 32873;

} // namespace transport
