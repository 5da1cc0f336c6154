#pragma once
// The menu captions of saving the shown mail as a page or a text and of exporting a mail to the
// desktop. The command table's rows, the menu bar and the mail list's popups show the same texts,
// so they are kept once, here ("&" before the access key).

namespace mainwnd {

inline constexpr const char* kSaveAsHtmlCaption = "名前を付けてHTML保存(&H)...";
inline constexpr const char* kSaveAsTextCaption = "名前を付けてテキスト保存(&A)...";
inline constexpr const char* kSaveEmlToDesktopCaption = "このメールをデスクトップにエクスポートする(&V)";

} // namespace mainwnd
