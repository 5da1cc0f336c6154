#pragma once
// The folder commands of the folder tree's popup and the menu bar (two ids where the menu shows a
// switch's two states).

namespace store {

inline constexpr int kCmdBackupTargetOn = 1609;
inline constexpr int kCmdBackupTargetOff = 32940;
inline constexpr int kCmdBroadcastRosterToggle = 1614;
inline constexpr int kCmdCreateSubFolder = 1631;
inline constexpr int kCmdRenameFolder = 1611;
inline constexpr int kCmdCustomizeFolder = 1612;
inline constexpr int kCmdForwardingStart = 1829;
inline constexpr int kCmdForwardingStop = 1830;
inline constexpr int kCmdDeleteFolder = 1610;
inline constexpr int kCmdExcludeOutsideFolder = 1630;
inline constexpr int kCmdRegisterOutsideFolder = 1628;           // a folder on a fixed drive
inline constexpr int kCmdRegisterOutsideStartDriveFolder = 1629; // a folder on the program's drive

// A new folder directly under the receive folders (the menu bar's and the tree's own item), and
// the shown folder's customisation (the menu bar).
inline constexpr int kCmdNewTopFolder = 1617;
inline constexpr int kCmdNewMailFolder = 32791;
inline constexpr int kCmdCustomizeShownFolder = 32792;
inline constexpr int kCmdCustomizeShownFolderToo = 32794;

} // namespace store
