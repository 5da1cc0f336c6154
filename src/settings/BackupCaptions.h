#pragma once
// The menu captions of the backup commands the folder tree's popup offers. The command table's
// rows and the popup show the same texts, so they are kept once, here ("&" before the access key).

namespace settings {

inline constexpr const char* kBackupOtherListCaption = "フォルダをバックアップする(&V)...";
inline constexpr const char* kOpenBackupFolderCaption = "バックアップフォルダをエクスプローラ表示する(&E)...";

} // namespace settings
