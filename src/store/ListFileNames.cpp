/*
 * Checks the file names that list-file lines carry and maps them to mail files on disk. Folder
 * lists keep bare names of their own folder. Trash and junk lists keep paths, either relative
 * below the store folder or absolute into a folder of the folder table, with drive-letter paths
 * first mapped onto the data folder. CheckListFileName and KeepListFileName apply the same rules;
 * KeepListFileName also rewrites the cell with the normalized path. MailFileMatchKey strips the
 * "_", eight digits and ".eml" tail, so a mail whose state digits changed still matches its old
 * line.
 */
#include "store/ListFileNames.h"

#include <algorithm>

#include "common/DataFolder.h"
#include "common/StoredPath.h"
#include "common/TextUtil.h"
#include "store/ListIds.h"

namespace store {
namespace fs = std::filesystem;

namespace {

// A plain name is one path part: not empty, not "." or "..", and without a slash, backslash or
// control character, so it cannot leave its folder.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

// Every part between "/" a plain name.
bool IsPlainRelativePath(std::string_view path) {
    // Every part is checked, so "a//b" (an empty part), "a/../b" and a trailing "/" all fail.
    if (path.empty())
        return false;
    std::size_t pos = 0;
    while (true) {
        const std::size_t slash = path.find('/', pos);
        if (!IsPlainName(
                path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        pos = slash + 1;
    }
}

bool IsTrashLike(int listId) {
    return listId == kTrashListId || listId == kJunkListId;
}

// A trash or junk path: relative below the store folder, or a mail in a folder of the table.
std::optional<std::string> CheckTrashPath(const ListSet& lists, std::string_view text) {
    std::string path = common::IsDriveLetterPath(text) ? common::MapStoredPath(text, lists.paths().dataFolder)
                                                       : std::string(text);
    // Backslashes become "/", so Windows-style stored paths are checked and compared like the
    // rest; both callers reject empty text first, which front() below relies on.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.front() != '/')
        return IsPlainRelativePath(path) ? std::optional<std::string>(path) : std::nullopt;
    // An absolute path such as "/m/inbox/x.eml" splits into the folder "/m/inbox" and the name
    // "x.eml"; the folder's parts must be plain, and the folder must be in the table.
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = std::string_view(path).substr(0, slash);
    if (!IsPlainName(std::string_view(path).substr(slash + 1)) || !IsPlainRelativePath(folder.substr(1)))
        return std::nullopt;
    if (!lists.folders().FindFolderByPath(folder))
        return std::nullopt;
    return path;
}

} // namespace

std::optional<std::string> CheckListFileName(const ListSet& lists, const ListPane& pane,
                                             std::string_view text) {
    // An empty cell is accepted as an empty name, which differs from nullopt (a rejected name).
    if (text.empty())
        return std::string();
    if (IsTrashLike(pane.listId))
        return CheckTrashPath(lists, text);
    if (!IsPlainName(text))
        return std::nullopt;
    return std::string(text);
}

bool KeepListFileName(const ListSet& lists, const ListPane& pane, ListRow& row, int column) {
    const std::string_view text = row.Cell(column);
    if (text.empty())
        return true;
    if (!IsTrashLike(pane.listId))
        return IsPlainName(text);
    std::optional<std::string> path = CheckTrashPath(lists, text);
    if (!path)
        return false;
    // The cell is rewritten only when normalizing changed it, for example a backslash or
    // drive-letter path.
    if (*path != text)
        row.SetCell(column, *path);
    return true;
}

std::optional<std::string_view> MailFileNameBase(std::string_view name) {
    // kTail is 13: "abc_12345678.eml" (16 bytes) gives "abc", while "_12345678.eml" alone gives
    // nothing, since the base must not be empty. The extension compares without case.
    constexpr std::size_t kTail = 1 + 8 + 4; // "_" digits ".eml"
    if (name.size() <= kTail)
        return std::nullopt;
    const std::string_view tail = name.substr(name.size() - kTail);
    if (tail[0] != '_' ||
        !std::all_of(tail.begin() + 1, tail.begin() + 9, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (!common::EqualsNoCase(tail.substr(9), ".eml"))
        return std::nullopt;
    return name.substr(0, name.size() - kTail);
}

std::string_view MailFileMatchKey(std::string_view name) {
    return MailFileNameBase(name).value_or(name);
}

fs::path ListFileMailPath(const ListSet& lists, const ListPane& pane, std::string_view text) {
    if (text.empty())
        return {};
    // Folder lists join the name to the pane's folder. The junk list keeps absolute paths as they
    // are and puts relative ones below the spam folder of the mail root. Other lists, or an empty
    // folder or root, give an empty path.
    if (IsFolderListId(pane.listId))
        return pane.folderPath.empty() ? fs::path() : fs::path(pane.folderPath) / text;
    if (pane.listId != kJunkListId)
        return {};
    if (text.front() == '/')
        return fs::path(text);
    const fs::path& root = lists.paths().mailRoot;
    return root.empty() ? fs::path() : root / common::kSpamFolder / text;
}

bool ListFileMailExists(const ListSet& lists, const ListPane& pane, std::string_view text,
                        MailFilesPresent& present) {
    // A folder's list keeps plain names of its own directory.
    if (IsFolderListId(pane.listId))
        return !pane.folderPath.empty() && present.ExistsIn(pane.folderPath, text);
    return present.Exists(ListFileMailPath(lists, pane, text));
}

} // namespace store
