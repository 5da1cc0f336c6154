#include "store/ListFilePaths.h"

#include <string>
#include <string_view>

#include "common/DataFolder.h"
#include "common/TextUtil.h"

namespace store {
namespace fs = std::filesystem;

namespace {

fs::path FolderListFile(const ListPane& pane) {
    if (!pane.inUse || pane.folderPath.empty())
        return {};
    return fs::path(pane.folderPath) / (pane.settings.viewMode != 0 ? kFilteredListFileName : kListFileName);
}

// The mirror of the other program's shown folder: the folder's path below the store root, below
// the mirror root. A folder that lies elsewhere, or a path that climbs out, has none.
fs::path OtherProgramListFile(const StorePaths& paths, const ListPane& pane) {
    if (paths.otherMirrorRoot.empty() || pane.outsideFolder.empty())
        return {};
    std::string_view relative = pane.outsideFolder;
    const std::string& store = paths.otherStoreFolder;
    if (!store.empty() && common::MatchPrefixNoCase(relative, store) == store.size() &&
        (relative.size() == store.size() || relative[store.size()] == '/'))
        relative.remove_prefix(store.size());
    else if (relative.front() == '/')
        return {};
    while (!relative.empty() && relative.front() == '/')
        relative.remove_prefix(1);
    const fs::path below(relative);
    for (const fs::path& part : below)
        if (part == "..")
            return {};
    return fs::path(paths.otherMirrorRoot) / below / kListFileName;
}

} // namespace

bool HasListFile(int listId) {
    if (IsFolderListId(listId))
        return true;
    switch (listId) {
    case kTrashListId:
    case kJunkListId:
    case kDraftsListId:
    case kSentListId:
    case kPendingListId:
    case kJunkSenderListId:
    case kAddressListId:
    case kBackupListId:
    case kOtherProgramsListId:
        return true;
    default:
        return false;
    }
}

fs::path GetListFilePath(const ListSet& lists, int listId) {
    if (IsFolderListId(listId)) {
        const ListPane* pane = lists.FindFolderList(listId);
        return pane ? FolderListFile(*pane) : fs::path();
    }
    const StorePaths& paths = lists.paths();
    switch (listId) {
    case kBackupListId: {
        const ListPane* pane = lists.FindList(listId);
        return pane && !pane->backupSubfolder.empty() ? fs::path(pane->backupSubfolder) / kListFileName
                                                      : fs::path();
    }
    case kOtherProgramsListId: {
        const ListPane* pane = lists.FindList(listId);
        return pane ? OtherProgramListFile(paths, *pane) : fs::path();
    }
    default:
        break;
    }
    const fs::path& root = paths.mailRoot;
    if (root.empty())
        return {};
    switch (listId) {
    case kTrashListId:
        return root / common::kDustFolder / kListFileName;
    case kJunkListId:
        return root / common::kSpamFolder / kListFileName;
    case kDraftsListId:
        return root / common::kYsndFolder / kListFileName;
    case kSentListId:
        return root / common::kSendFolder / kListFileName;
    case kPendingListId:
        return root / common::kResvFolder / kListFileName;
    case kJunkSenderListId:
        return root / kJunkSenderListFileName;
    case kAddressListId:
        return root / kAddressListFileName;
    default:
        return {};
    }
}

fs::path PaneListFilePath(const ListSet& lists, const ListPane& pane) {
    if (IsFolderListId(pane.listId))
        return FolderListFile(pane);
    return GetListFilePath(lists, pane.listId);
}

} // namespace store
