#pragma once
// The commands of the settings dialog and of the backup of the shown list.

namespace settings {

// Buttons (id = command).
inline constexpr int kBtnSettings = 1025;
inline constexpr int kBtnBackupList = 32893; // backs up the shown list

// The pages the settings commands open.
inline constexpr int kCmdCustomizeScreen = 33107;
inline constexpr int kCmdCustomizeTreeItems = 7016;
inline constexpr int kCmdCustomizeListItems = 7017;
inline constexpr int kCmdMakeSignature = 33111;

} // namespace settings
