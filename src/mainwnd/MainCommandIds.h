#pragma once
// The commands the main window handles itself. A command button's id is its command number, so
// these keep their values: menus, the button table and right-click routing compare them.

namespace mainwnd {

// Buttons of the button bar (id = command): receiving, moving through folders, mails and the
// viewing history, and help.
inline constexpr int kBtnReceive = 1021;
inline constexpr int kBtnNextUnread = 1026;
inline constexpr int kBtnFolderBack = 1818;
inline constexpr int kBtnHistoryBack = 1093;
inline constexpr int kBtnHistoryForward = 1092;
inline constexpr int kBtnNextItem = 1565;
inline constexpr int kBtnPrevItem = 1564;
inline constexpr int kBtnHelp = 1167;

// The window's views and the edit menu.
inline constexpr int kCmdToggleMainButtons = 64001;
inline constexpr int kCmdToggleSearchView = 64000;
inline constexpr int kCmdToggleToolView = 33036;
inline constexpr int kCmdSelectAll = 1012;
inline constexpr int kCmdInsertSignature1 = 1813;
inline constexpr int kCmdInsertSignature3 = 1815;

// Properties of a row, an address and a folder.
inline constexpr int kCmdItemProperties = 1079;
inline constexpr int kCmdAddressProperties = 9004;
inline constexpr int kCmdFolderProperties = 1616; // the folder-tree row's properties

// The opening of a row in a viewer and the saving of its attachments.
inline constexpr int kCmdOpenItemInViewer = 7018;
inline constexpr int kCmdSaveAttachmentsOfRow = 32789;

// The tray, the "mailto:" handler, the launchers and the program's own dialogs.
inline constexpr int kCmdMinimizeToTray = 32913;
inline constexpr int kCmdTrayReceive = 29000;
inline constexpr int kCmdRegisterMailto = 32908;
inline constexpr int kCmdLauncherDesktop = 32865;
inline constexpr int kCmdLauncherApplications = 32866;
inline constexpr int kCmdLauncherAutostart = 32867;
inline constexpr int kCmdLauncherDriveRoot = 32872;
inline constexpr int kCmdAbout = 32776;
inline constexpr int kCmdUninstallNotes = 33122;
inline constexpr int kCmdBugReportMail = 32869;

} // namespace mainwnd
