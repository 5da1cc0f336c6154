#pragma once
// The web-mail history file "whist.txt" of the data folder: one entry a line, six TAB-separated
// fields (URL, ID, password, tab flag, name, icon file name), Shift-JIS, lines ending CR LF.
// Passwords are sealed by the secret box; the file is replaced whole and kept private (0600).

#include <filesystem>
#include <string>
#include <string_view>

#include "common/SecretBox.h"
#include "common/WebTables.h"

namespace reading {

inline constexpr const char* kWebHistoryFileName = "whist.txt";
// A longer line is no entry: it is dropped whole.
inline constexpr std::size_t kWebHistoryMaxLineBytes = 64 * 1024;
inline constexpr std::string_view kWebHistorySaveFailedMessage =
    "設定の保存に失敗しました、環境を変えて起動してください";
// The icon file name of a site that has no icon.
inline constexpr std::string_view kNoWebIconName = "None";

struct WebHistoryRead {
    // A password was not in the sealed form (an older file, or one written by hand): the file
    // should be written again at once, so the password does not stay there in that form.
    bool needsRewrite = false;
    int droppedLines = 0; // lines longer than kWebHistoryMaxLineBytes
};

// The table from the file's bytes (the table is emptied first): lines up to the first one without
// a URL, at most 30 entries, a line equal to a kept one (URL, ID, password, tab flag) dropped,
// icon file names that are not plain names emptied; tab keys given by table order.
WebHistoryRead ParseWebHistory(std::string_view bytes, const common::SecretBox& secrets,
                               common::CUrlHistoryTable& table);
// The file's bytes for the table's entries in use.
std::string FormatWebHistory(const common::CUrlHistoryTable& table, const common::SecretBox& secrets);

// Reads (write false) or writes (write true) the data folder's history file. Reading: a missing
// file gives an empty table; a file with passwords in an older form is written again at once; the
// table is then marked loaded. Writing: nothing until the table was loaded (true); false when the
// file cannot be written (the caller shows kWebHistorySaveFailedMessage; the table stays).
bool SerializeWebHistory(bool write, const std::filesystem::path& dataFolder,
                         const common::SecretBox& secrets, common::CUrlHistoryTable& table, bool& loaded);

// True for a file name that stays inside the icon folder: not empty, no "/" or "\", not "." or
// "..", no control character.
bool IsHistoryIconFileName(std::string_view name);
// The icon file's path in the icon folder; empty for "None" or a name that is not plain.
std::filesystem::path WebIconPath(const std::filesystem::path& dataFolder, std::string_view name);
// Deletes the files of the icon folder that neither an entry nor the home tab (`homeIconName`)
// names; answers how many went.
int RemoveUnusedWebIcons(const std::filesystem::path& dataFolder, const common::CUrlHistoryTable& table,
                         std::string_view homeIconName);

} // namespace reading
