/*
 * Finds where each list's list file lies, as a path that is empty when the list has no file or its
 * folder is not known. Folders and the junk list choose between the full file and the filtered
 * file by their ViewMode. Trash, drafts, sent, pending, junk senders and the address list sit
 * under the mail root. The backup view uses its shown subfolder, and the other programs' view uses
 * a mirror of the shown folder below the mirror root.
 */
#include "store/ListFilePaths.h"

#include <string>
#include <string_view>

#include "common/DataFolder.h"
#include "common/TextUtil.h"
#include "store/ListIds.h"

namespace store {
namespace fs = std::filesystem;

namespace {

// The file name of a folder or the junk list: the full list, or the filtered rows while the
// filter is on and `full` is not asked for.
const char* FilterableListFileName(const ListPane& pane, bool full) {
    // A viewMode of 0 means no filter is on, so the full file is used. Any other value picks the
    // filtered file unless `full` is asked for.
    return !full && pane.settings.viewMode != 0 ? kFilteredListFileName : kListFileName;
}

fs::path FolderListFile(const ListPane& pane, bool full) {
    // A free entry or an unknown folder gives an empty path, which callers read as no list file.
    if (!pane.inUse || pane.folderPath.empty())
        return {};
    return fs::path(pane.folderPath) / FilterableListFileName(pane, full);
}

fs::path JunkListFile(const ListSet& lists, bool full) {
    const fs::path& root = lists.paths().mailRoot;
    const ListPane* junk = lists.FindList(kJunkListId);
    // The junk file needs both the mail root and the junk pane, because the pane's viewMode picks
    // the file.
    if (root.empty() || !junk)
        return {};
    return root / common::kSpamFolder / FilterableListFileName(*junk, full);
}

// The mirror of the other program's shown folder: the folder's path below the store root, below
// the mirror root. A folder that lies elsewhere, or a path that climbs out, has none.
fs::path OtherProgramListFile(const StorePaths& paths, const ListPane& pane) {
    if (paths.otherMirrorRoot.empty() || pane.outsideFolder.empty())
        return {};
    std::string_view relative = pane.outsideFolder;
    const std::string& store = paths.otherStoreFolder;
    // The store prefix is matched without case and must end at a "/" or at the text's end. For
    // example, store "/m/st" and folder "/m/st/x/y" give "/x/y", and later "x/y". But "/m/stx"
    // keeps its full text.
    if (!store.empty() && common::MatchPrefixNoCase(relative, store) == store.size() &&
        (relative.size() == store.size() || relative[store.size()] == '/'))
        relative.remove_prefix(store.size());
    else if (relative.front() == '/')
        return {};
    // Leading "/" are trimmed because joining an absolute path with "/" would replace the mirror
    // root.
    while (!relative.empty() && relative.front() == '/')
        relative.remove_prefix(1);
    const fs::path below(relative);
    // Any ".." part is refused, so the result cannot climb above the mirror root.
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
        // A folder id that names no pane gives an empty path. While the folder's filter is on, the
        // filtered file is answered.
        const ListPane* pane = lists.FindFolderList(listId);
        return pane ? FolderListFile(*pane, false) : fs::path();
    }
    if (listId == kJunkListId)
        return JunkListFile(lists, false);
    const StorePaths& paths = lists.paths();
    switch (listId) {
    case kBackupListId: {
        // Without a shown backup subfolder there is no file. SavePaneListFile reports this case as
        // kNoListFile.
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
    // Every list left needs the mail root; without it they all answer empty.
    const fs::path& root = paths.mailRoot;
    if (root.empty())
        return {};
    switch (listId) {
    case kTrashListId:
        return root / common::kDustFolder / kListFileName;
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
    // A folder is resolved from the pane itself, not by its id, so the entry passed in is the one
    // used.
    if (IsFolderListId(pane.listId))
        return FolderListFile(pane, false);
    return GetListFilePath(lists, pane.listId);
}

fs::path FullListFilePath(const ListSet& lists, const ListPane& pane) {
    if (IsFolderListId(pane.listId))
        return FolderListFile(pane, true);
    // Only folders and junk keep a separate full file. Every other list answers empty here.
    return pane.listId == kJunkListId ? JunkListFile(lists, true) : fs::path();
}

bool IsListFiltered(const ListPane& pane) {
    // This uses the same viewMode test as FilterableListFileName, so a list is filtered exactly
    // when its list file is "listx.txt".
    return IsFolderOrJunkListId(pane.listId) && pane.settings.viewMode != 0;
}

} // namespace store
