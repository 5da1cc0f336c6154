#include "store/FolderMoveRepoint.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "common/DataFolder.h"
#include "common/StoredPath.h"
#include "store/FolderMirrors.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"
#include "store/RowFiles.h"
#include "store/TrashPaths.h"

namespace store {
namespace fs = std::filesystem;

std::string RebasePathBelow(const std::string& path, const std::string& oldBase, const std::string& newBase) {
    if (oldBase.empty())
        return path;
    if (path == oldBase)
        return newBase;
    if (path.size() > oldBase.size() && path.starts_with(oldBase) && path[oldBase.size()] == '/')
        return newBase + path.substr(oldBase.size());
    return path;
}

namespace {

using Rebase = std::pair<std::string, std::string>;

// The folder itself (an outside folder's deleted mails stay in it) and its two mirrors.
std::vector<Rebase> PlacesOfFolder(const fs::path& mailRoot, const std::string& oldPath,
                                   const std::string& newPath) {
    std::vector<Rebase> places{{oldPath, newPath}};
    const std::optional<std::string> oldBelow = PathBelowRecv(mailRoot, oldPath);
    const std::optional<std::string> newBelow = PathBelowRecv(mailRoot, newPath);
    if (oldBelow && newBelow) {
        for (const char* mirror : {common::kDustFolder, common::kSpamFolder})
            places.emplace_back((mailRoot / mirror / *oldBelow).string(),
                                (mailRoot / mirror / *newBelow).string());
    }
    return places;
}

std::string Rebased(const std::string& path, const std::vector<Rebase>& places) {
    for (const auto& [from, to] : places) {
        std::string moved = RebasePathBelow(path, from, to);
        if (moved != path)
            return moved;
    }
    return path;
}

// Where a row's file is now: at its new path, unless it stayed at the old one (its mirror could
// not take the new name, which another directory has), in which case it is moved over under a
// free name.
std::string FileAtNewPlace(const std::string& oldFile, const std::string& newFile) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(oldFile, ec)))
        return newFile;
    if (std::optional<fs::path> moved = MoveFileKeepingOthers(oldFile, fs::path(newFile).parent_path()))
        return moved->string();
    return oldFile; // it could not move: the row keeps naming the file where it is
}

} // namespace

void RepointItemsAfterFolderMove(ListSet& lists, const common::AccountTable& accounts,
                                 const std::string& oldPath, const std::string& newPath) {
    if (oldPath.empty() || oldPath == newPath)
        return;
    const std::vector<Rebase> places = PlacesOfFolder(lists.paths().mailRoot, oldPath, newPath);
    for (int listId : {kTrashListId, kJunkListId}) {
        ListPane* pane = lists.FindList(listId);
        if (!pane || pane->columns.fileColumn < 0)
            continue;
        for (int row = 0; row < pane->rows.Count(); ++row) {
            // A full path is taken as it stands: the folder table may already hold the new
            // paths, by which an outside folder's row would no longer be recognised.
            const std::string text(pane->rows.Cell(row, pane->columns.fileColumn));
            const std::string file =
                common::IsDriveLetterPath(text) ? common::MapStoredPath(text, lists.paths().dataFolder)
                : text.starts_with('/')         ? text
                                                : GetListRowFilePath(lists, accounts, *pane, row);
            const std::string moved = Rebased(file, places);
            if (moved != file)
                SetRowFilePath(lists, accounts, row, listId, FileAtNewPlace(file, moved));
        }
    }
    // What no row names and the new mirror held a file of its name for goes over under a free
    // name, so the old mirror is left empty and goes.
    const fs::path& mailRoot = lists.paths().mailRoot;
    const std::optional<std::string> oldBelow = PathBelowRecv(mailRoot, oldPath);
    const std::optional<std::string> newBelow = PathBelowRecv(mailRoot, newPath);
    if (oldBelow && newBelow)
        MoveFolderMirrors(mailRoot, *oldBelow, *newBelow, true);
    auto follow = [&](ListPane& pane) { pane.shownMailFile = Rebased(pane.shownMailFile, places); };
    for (int i = 0; i < kFolderCount; ++i)
        follow(lists.folders().Entry(i));
    for (int listId : {kTrashListId, kJunkListId})
        if (ListPane* pane = lists.FindList(listId))
            follow(*pane);
}

} // namespace store
