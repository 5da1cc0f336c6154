#pragma once
// The attachment list of the compose window: full paths joined by "|", the paths it refuses, the
// ten-item limit of the Add button, which rows a Delete removes, and which files can run when
// opened.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace compose {

// The Add button is enabled while fewer items than this are listed.
constexpr int kMaxAttachmentItems = 10;

// The paths of a "|"-joined list, up to the first empty field.
std::vector<std::string> SplitAttachmentList(std::string_view list);
std::string JoinAttachmentList(const std::vector<std::string>& paths);

// A path the list cannot hold: empty, or holding "|" (it would split into two paths) or a line
// break (the record keeps the list on one line).
bool IsRefusedAttachmentPath(std::string_view path);
constexpr const char* kRefusedAttachmentMessage =
    "ファイル名に使用できない文字(|)が含まれているため、添付できません";

// The list with `path` appended ("|" before it unless the list is empty).
std::string AppendAttachment(const std::string& list, const std::string& path);

// A listed path in its stored form: doubled separators collapsed ("/a//b" to "/a/b").
std::string CleanAttachmentPath(const std::string& path);

// Buttons of the attachments dialog for a number of items.
struct AttachButtons {
    bool add = true;
    bool remove = false;
};
AttachButtons AttachButtonStates(int items);

// Delete: with one item it goes (selected or not); with more, every selected one, from the last to
// the first. `select` is the row selected afterwards (-1: none left); `askToSelect` when there
// were several and none selected, and nothing is removed.
struct AttachDeletion {
    std::vector<int> rows; // descending
    int select = -1;
    bool askToSelect = false;
};
AttachDeletion PlanAttachDeletion(int items, std::vector<int> selected);
constexpr const char* kSelectToDeleteMessage = "削除するファイルを選択して下さい";

// A file that runs a program when opened with its associated program: a desktop entry, a
// script, an AppImage, or any file with an execute bit.
bool IsRunnableAttachment(const std::filesystem::path& path);
constexpr const char* kRunnableAttachmentQuestion =
    "%1\n\nこのファイルはプログラムとして実行される可能性があります。開きますか？";
constexpr const char* kCannotOpenAttachmentMessage =
    "現在この添付ファイルは有効でないか、関連付けされていません";

} // namespace compose
