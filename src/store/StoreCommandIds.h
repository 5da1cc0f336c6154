#pragma once
// The commands of the mail store's searches and folder dialogs that the menu bar names.

namespace store {

inline constexpr int kCmdFindAll = 1022;
inline constexpr int kCmdQuickFind = 1111;
inline constexpr int kCmdFindBackup = 32892;
inline constexpr int kCmdManageFolders = 32910;

} // namespace store
