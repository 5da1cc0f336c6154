#pragma once
// The checks of a folder name that the user types: when creating or renaming a folder and when
// customising one. On this system a directory name may hold any byte but "/" and NUL; control
// characters are refused too (they cannot be typed back), as are "." and "..", and names longer
// than the 255 bytes a file system takes. A change of letter case alone is a real rename.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace store {

inline constexpr size_t kMaxFolderNameBytes = 255;

inline constexpr const char* kFolderNameEmptyText = "フォルダ名を指定してください";
inline constexpr const char* kFolderNameBadCharText = "フォルダ名として使用できない文字が含まれています\n\n";
inline constexpr const char* kFolderNameTooLongText = "フォルダ名が長すぎます";
inline constexpr const char* kFolderExistsNewNameText =
    "このフォルダは既に存在します。新しいフォルダ名を指定してください";
inline constexpr const char* kFolderExistsText = "このフォルダは既に存在します";
inline constexpr const char* kProjectNameEmptyText = "プロジェクト名を設定して下さい";
inline constexpr const char* kFolderRenameFailedText = "フォルダ名の変更に失敗しました";

// Why `name` cannot name a folder (the message to show); nothing when it can. An empty name is
// left to the caller, whose message differs.
std::optional<std::string> FolderNameProblem(std::string_view name);

// What the folder-name dialog does with OK.
struct FolderNameAnswer {
    enum Outcome { kAccept, kCancel, kStay };
    Outcome outcome = kStay;
    std::string message; // kStay: the warning to show
    std::string path;    // kAccept: parent + "/" + the name
};

// The OK of the folder-name dialog: `text` typed, `currentName` the folder's name (renaming) or
// empty (creating), `parent` the directory the folder lies in or goes into. The same name in
// rename mode cancels; a name that differs only in case from the current one is never refused
// as existing.
FolderNameAnswer CheckFolderNameAnswer(std::string_view text, std::string_view currentName,
                                       const std::string& parent, bool renameMode);

// How renaming a folder's directory ended.
enum class DirectoryRename {
    kRenamed,
    kRefused,    // the system refused; `error` says why
    kIncomplete, // reported as done, but the new directory is not there
};
using RenameDirectoryFn = std::function<DirectoryRename(const std::string& oldPath,
                                                        const std::string& newPath, std::string& error)>;

// RenameFolderDirectory under `mailRoot`, its outcome told apart.
RenameDirectoryFn FolderDirectoryRenamer(const std::string& mailRoot);

// What the customisation dialog's OK did with the name field.
struct CustomizeNameAnswer {
    bool stay = false; // the dialog stays open, showing `message`
    std::string message;
    bool renamed = false; // the directory has its new name: newName and newPath hold
    std::string newName;
    std::string newPath;
};

// The name part of the customisation dialog's OK: `text` typed, `name` the folder's shown name,
// `folderPath` its directory. An unchanged name (case counts) does nothing. A rename the system
// refused, or that left no new directory, is reported and keeps the dialog open: the folder
// keeps its name and path.
CustomizeNameAnswer ApplyCustomizeName(std::string_view text, const std::string& name,
                                       const std::string& folderPath, const RenameDirectoryFn& rename);

} // namespace store
