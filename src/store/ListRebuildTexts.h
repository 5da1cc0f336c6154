#pragma once
// The words a list rebuild shows: the progress window's captions and the text of each pass.

#include <string>

namespace store {

inline constexpr const char* kRebuildAllCommandCaption = "全てのメールリストを再構築する(&X)";
inline constexpr const char* kRebuildConfirmText = "メールリストの再構築を行いますか？";
inline constexpr const char* kRebuildFinishedText = "メールリストの再構築が終了しました";

inline constexpr const char* kRebuildTrashText = "ごみ箱処理中...";
inline constexpr const char* kRebuildJunkText = "迷惑メール処理中...";
inline constexpr const char* kRebuildAddressText = "名簿を読み込み中...";
inline constexpr const char* kRebuildPendingText = "送信保留メールを読み込み中...";
inline constexpr const char* kRebuildSentText = "送信済みメールを読み込み中...";
inline constexpr const char* kRebuildDraftsText = "下書きメールを読み込み中...";
inline constexpr const char* kRebuildPlainFoldersText = "Windows メールを読み込み中...";
inline constexpr const char* kRebuildStoreFileText = "Outlook Expressを読み込み中...";

// The progress window's caption: the upgrade run first, then by rebuild mode (2 the last run
// did not end normally, 1 the run environment changed, else asked for by the user).
std::string RebuildCaption(int mode, bool upgradeRun);

// "受信リスト処理中...\r\n<folder>"
std::string RebuildFolderText(const std::string& folderName);
// "バックアップを読み込み中..\r\n<name>": one month shown in the tree.
std::string RebuildBackupMonthText(const std::string& shownName);
// "バックアップを読み込み中..\r\n<year> <month, two digits>月": a month of a year.
std::string RebuildBackupYearMonthText(const std::string& yearName, int month);
// "<pass text>(<folder>)": a folder of the other mail program.
std::string RebuildOtherFolderText(const char* passText, const std::string& folderName);
// "<list or folder>(<handled>/<count>) を処理中...": the file a load is at, for the status line.
std::string RebuildFileText(const std::string& listName, int handled, int count);

} // namespace store
