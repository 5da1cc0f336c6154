#include "store/FolderRemoval.h"

#include <array>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "store/ListIds.h"
#include "store/RowFiles.h"
#include "store/TrashPaths.h"

namespace store {

namespace fs = std::filesystem;

namespace {

// The files a folder keeps besides its mails: list files, settings files, the roster's send box.
constexpr std::array<std::string_view, 6> kFolderOwnFiles = {"list.txt",   "listx.txt",  "list.bak",
                                                             "custom.txt", "custom.bak", "doho.sdh"};

bool IsFolderOwnFile(const fs::path& name) {
    for (std::string_view own : kFolderOwnFiles)
        if (name == own)
            return true;
    return false;
}

// The components of `path` after those of `root`, when `path` lies strictly below it (each
// component of `root` equal, none of the rest "." or ".."); nothing otherwise.
std::optional<fs::path> ComponentsBelow(const fs::path& path, const fs::path& root) {
    const fs::path full = path.lexically_normal();
    const fs::path base = root.lexically_normal();
    auto part = full.begin();
    for (auto rootPart = base.begin(); rootPart != base.end(); ++rootPart) {
        if (rootPart->empty()) // the trailing "/" of a root that ends with one
            continue;
        if (part == full.end() || *part != *rootPart)
            return std::nullopt;
        ++part;
    }
    fs::path rest;
    for (; part != full.end(); ++part) {
        if (part->empty())
            continue;
        if (*part == "." || *part == "..")
            return std::nullopt;
        rest /= *part;
    }
    if (rest.empty())
        return std::nullopt;
    return rest;
}

// True when the directory `mirror`, its links resolved, lies strictly inside `storeRoot`.
bool IsInsideStore(const fs::path& mirror, const fs::path& storeRoot) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(mirror, error)))
        return false;
    const fs::path realMirror = fs::canonical(mirror, error);
    if (error)
        return false;
    const fs::path realRoot = fs::canonical(storeRoot, error);
    return !error && ComponentsBelow(realMirror, realRoot).has_value();
}

// Empties and removes a mirror. The rows of `listId` whose file lay in it and is gone go, last
// first: also when the directory stays (it holds a mirror of a former sub-folder), no row may
// name a deleted file.
void RemoveMirror(ListSet& lists, const common::AccountTable& accounts, const fs::path& mirror,
                  const fs::path& storeRoot, int listId) {
    if (!IsInsideStore(mirror, storeRoot))
        return;
    common::ClearFolderFiles(2, mirror);
    std::error_code error;
    fs::remove(mirror, error);
    ListPane* pane = lists.FindList(listId);
    if (!pane)
        return;
    const std::string folder = mirror.lexically_normal().string();
    for (int row = pane->rows.Count() - 1; row >= 0; --row) {
        const std::string file = GetListRowFilePath(lists, accounts, *pane, row);
        if (!file.empty() && fs::path(common::GetFolderOfPath(file)).lexically_normal().string() == folder &&
            !fs::exists(fs::symlink_status(file, error)))
            pane->rows.Remove(row);
    }
}

} // namespace

bool FolderHoldsOnlyListFiles(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error)))
        return false;
    fs::directory_iterator entries(folder, error);
    if (error)
        return false;
    for (const fs::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error) || entry.is_symlink(error) ||
            !IsFolderOwnFile(entry.path().filename()))
            return false;
    }
    return true;
}

fs::path FolderMirrorPath(const fs::path& mailRoot, const std::string& folderPath, const char* storeFolder) {
    std::string_view path = folderPath;
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::optional<fs::path> below = ComponentsBelow(path, mailRoot / common::kRecvFolder);
    if (!below)
        return {};
    // The trash names the mirror; a folder it would place elsewhere has none.
    const std::optional<fs::path> trash = TrashPathOf(path, mailRoot);
    if (!trash || trash->lexically_normal() != (mailRoot / common::kDustFolder / *below).lexically_normal())
        return {};
    return mailRoot / storeFolder / *below;
}

bool RemoveFolderDirectory(ListSet& lists, const common::AccountTable& accounts,
                           const std::string& folderPath) {
    const fs::path folder(folderPath);
    if (folderPath.empty() || !FolderHoldsOnlyListFiles(folder))
        return false;
    // The files are kept in memory until the directory is gone, so a failure puts them back.
    std::vector<std::pair<fs::path, std::string>> kept;
    std::error_code error;
    for (std::string_view name : kFolderOwnFiles) {
        const fs::path file = folder / name;
        if (std::optional<std::string> bytes = common::ReadFileBytes(file)) {
            kept.emplace_back(file, std::move(*bytes));
            fs::remove(file, error);
        }
    }
    if (!fs::remove(folder, error)) {
        for (const auto& [file, bytes] : kept)
            common::WriteFileAtomically(file, bytes);
        return false;
    }
    const fs::path& mailRoot = lists.paths().mailRoot;
    const fs::path trash = FolderMirrorPath(mailRoot, folderPath, common::kDustFolder);
    if (!trash.empty())
        RemoveMirror(lists, accounts, trash, mailRoot / common::kDustFolder, kTrashListId);
    const fs::path junk = FolderMirrorPath(mailRoot, folderPath, common::kSpamFolder);
    if (!junk.empty())
        RemoveMirror(lists, accounts, junk, mailRoot / common::kSpamFolder, kJunkListId);
    return true;
}

} // namespace store
