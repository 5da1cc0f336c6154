#pragma once
// The commands that change one mail folder, for the folder tree's popup and the tool menu: its
// switches (bulk backup, broadcast roster, forwarding), creating a sub-folder, renaming, deleting,
// and registering an outside directory as a mail folder or excluding it again. Every command but
// the registration acts on the folder the last popup was opened for (`menuTargetListId`).
// The dialogs that name a folder stay with the window; these take their answers.

#include <atomic>
#include <filesystem>
#include <string>

#include "common/AccountRecords.h"
#include "store/FolderCommandHost.h"

namespace common {
class SecretBox;
} // namespace common

namespace store {

class ListSet;
struct FolderSelection;
struct ListPane;

// The parts of a run the folder commands read and change; they live as long as the commands.
struct FolderCommandRun {
    ListSet& lists;
    const common::AccountTable& accounts;
    common::SecretBox& secrets;
    const std::filesystem::path& dataFolder;
    FolderSelection& selection;
    const int& viewKind;
    const int& menuTargetListId; // the list the last popup menu was opened for
    // Raised while a registered folder's list is read, so nothing redraws half a list.
    std::atomic<int>& bulkChange;
    // Another version wrote the settings: flag digits 7 and 8 of mail file names are not read.
    const bool& upgradeRun;
};

inline constexpr const char* kBackupTargetOffText = "一斉バックアップの対象からはずしました";
inline constexpr const char* kBackupTargetOnText = "一斉バックアップの対象にしました";
inline constexpr const char* kRosterOffText = "同報メールフォルダの対象からはずしました";
inline constexpr const char* kRosterOnText = "同報メールフォルダの対象にしました";
inline constexpr const char* kForwardingStoppedText = "自動回送メールを停止しました";
inline constexpr const char* kForwardingStartedText = "%s\nへの自動回送メールを開始しました";
inline constexpr const char* kFolderHasItemsText = "フォルダにアイテムが存在します";
inline constexpr const char* kFolderFilteredText =
    "表示モードを全メール表示に切り替えてから削除してください。";
inline constexpr const char* kDeleteFolderQuestion = "メールフォルダを削除しますか?";
inline constexpr const char* kDeleteOutsideFailedText =
    "%s の削除に失敗しました。\nごみ箱にこのフォルダのアイテムが存在するかも知れません、確認してください。";
inline constexpr const char* kDeleteFolderFailedText =
    "%s の削除に失敗しました。\nフォルダにファイルが存在するかも知れません、確認してください。";
inline constexpr const char* kExcludeQuestion =
    "%s\nメールフォルダの対象から除外します（フォルダは削除されません）\n実行しますか?";
inline constexpr const char* kRegisterChooserTitle = "メールフォルダに登録する外部フォルダを選択してください";
inline constexpr const char* kFolderInUseText = "既に使用されているフォルダです";
inline constexpr const char* kFolderRegisteredText = "既に登録されているフォルダです";

// "%s" of a message text replaced by `value`.
std::string FormatFolderText(const char* text, const std::string& value);

class FolderCommands {
public:
    FolderCommands(FolderCommandRun run, FolderCommandHost& host);

    // The in-use folder of `menuTargetListId`; null when it names none.
    ListPane* TargetFolder() const;

    // The switches of the target folder, told to the user and saved.
    void OnToggleBackupTarget();
    void OnToggleBroadcastRoster();
    void OnToggleForwarding();

    // Deletes the target folder when it is empty, shows all its mails and the user agrees; its
    // directory goes only when it holds nothing but its list and settings files. An account's
    // own receive folder is never deleted here.
    bool OnDeleteFolder();
    // Takes the target folder out of "Folder.txt" (its directory stays).
    bool OnExcludeOutsideFolder();
    // Registers the directory the user chooses: mode 0 on a fixed drive, mode 1 on the program's
    // drive (stored relative to that drive's mount point, so it follows the drive).
    bool RegisterOutsideFolder(int mode);

    // False, with the limit message, when no folder can be added.
    bool CanCreateFolder();
    // Makes the folder `path` (named in the folder-name dialog) and shows it.
    bool CreateFolder(const std::string& path);
    // Gives the folder of `listId` the directory `newPath` and the name `newName`, then follows
    // with RenameFolder; a refused rename is reported. True when renamed.
    bool RenameFolderTo(int listId, const std::string& newName, const std::string& newPath);
    // A folder's directory got a new name: the table, its sub-folders' paths, its rows and the
    // trash and junk rows of its mails, "Folder.txt" and the tree follow.
    void RenameFolder(int listId, const std::string& newName, const std::string& newPath);

private:
    // The folder with the current ordinal made current, the tree rebuilt, the view shown again.
    void ShowFolderAfterReload();

    FolderCommandRun m_run;
    FolderCommandHost& m_host;
};

} // namespace store
