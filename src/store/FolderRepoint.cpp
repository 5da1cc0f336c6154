#include "store/FolderRepoint.h"

#include <system_error>

#include "platform/FileMove.h"
#include "store/ListIds.h"
#include "store/RowFiles.h"
#include "store/TrashPaths.h"

namespace store {

namespace fs = std::filesystem;

namespace {

// The mirror of a folder below "Recv" in the trash ("Dust") or the junk folder ("Spam").
std::optional<fs::path> MirrorOf(const fs::path& folder, const fs::path& mailRoot, const char* mirror) {
    const std::optional<fs::path> trash = TrashPathOf(folder, mailRoot);
    if (!trash)
        return std::nullopt;
    return mailRoot / mirror / trash->lexically_relative(mailRoot / "Dust");
}

// The part of `path` below `folder`, or nothing when it does not lie below it.
std::optional<fs::path> Below(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    return relative;
}

// Moves the mirror directory and points the list's rows at their files' new places.
int FollowMirror(ListSet& lists, const common::AccountTable& accounts, int listId, const fs::path& oldMirror,
                 const fs::path& newMirror) {
    ListPane* pane = lists.FindList(listId);
    std::error_code ec;
    if (!pane || !fs::is_directory(oldMirror, ec))
        return 0;
    fs::create_directories(newMirror.parent_path(), ec);
    const bool movedWhole = platform::MoveNoReplace(oldMirror, newMirror) == platform::MoveResult::kMoved;
    int moved = 0;
    for (int row = 0; row < pane->rows.Count(); ++row) {
        const fs::path file = GetListRowFilePath(lists, accounts, *pane, row);
        const std::optional<fs::path> relative = Below(file, oldMirror);
        if (!relative)
            continue;
        fs::path now = newMirror / *relative;
        // A mirror already at the new place takes the files one by one, beside its own.
        if (!movedWhole) {
            const std::optional<fs::path> kept = MoveFileKeepingOthers(file, now.parent_path());
            if (!kept)
                continue;
            now = *kept;
        }
        SetRowFilePath(lists, accounts, row, listId, now.string());
        ++moved;
    }
    return moved;
}

} // namespace

RepointResult RepointItemsAfterFolderMove(ListSet& lists, const common::AccountTable& accounts,
                                          ListPane& folder, const std::string& oldPath) {
    RepointResult result;
    for (int row = 0; row < folder.rows.Count(); ++row) {
        const fs::path file = GetListRowFilePath(lists, accounts, folder, row);
        if (!file.empty())
            SetRowFilePath(lists, accounts, row, folder.listId,
                           (fs::path(folder.folderPath) / file.filename()).string());
    }
    if (folder.folderKind != kFolderAccountReceive && folder.folderKind != kFolderUser)
        return result;
    const fs::path mailRoot = lists.paths().mailRoot;
    for (const auto& [listId, mirror] : {std::pair{kTrashListId, "Dust"}, std::pair{kJunkListId, "Spam"}}) {
        const std::optional<fs::path> from = MirrorOf(oldPath, mailRoot, mirror);
        const std::optional<fs::path> to = MirrorOf(folder.folderPath, mailRoot, mirror);
        if (!from || !to || *from == *to)
            continue;
        (listId == kTrashListId ? result.trashRows : result.junkRows) =
            FollowMirror(lists, accounts, listId, *from, *to);
    }
    return result;
}

} // namespace store
