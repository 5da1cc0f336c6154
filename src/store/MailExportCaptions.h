#pragma once
// The menu captions of the mail export, the mail file import and the copy list. The command
// table's rows and the mail list's and folder tree's popups show the same texts, so they are kept
// once, here ("&" before the access key).

namespace store {

inline constexpr const char* kExportSelectedCaption = "このメールをエクスポートする(&E)...";
// The popup of several selected mails offers the export without the dots.
inline constexpr const char* kExportSeveralCaption = "このメールをエクスポートする(&E)";
inline constexpr const char* kImportMailFilesCaption = "メールファイルをインポートする(&I)...";
inline constexpr const char* kCopyToCopyListCaption = "このメールをクリップボードにコピーする(&C)";
inline constexpr const char* kPasteCopyListCaption = "クリップボードを貼り付ける(&P)";
// The popup of one selected mail offers the paste without an access key.
inline constexpr const char* kPasteCopyListPlainCaption = "クリップボードを貼り付ける";

} // namespace store
