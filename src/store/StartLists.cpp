#include "store/StartLists.h"

#include <filesystem>
#include <system_error>

#include "common/DataFolder.h"
#include "store/ListIds.h"
#include "store/RowCompare.h"
#include "store/RowFiles.h"

namespace store {

namespace {

namespace fs = std::filesystem;

// The mails of `root` and of every folder below it, sorted once at the end. Nothing when there
// is no such folder.
void FillFromTree(const fs::path& root, ListPane& pane, FolderListingOptions options) {
    pane.rows.Clear();
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return;
    options.skipHiddenFiles = false;
    options.sort = false;
    ListFolderMails(root, pane, options);
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            ListFolderMails(it->path(), pane, options);
    }
    SortRows(pane, pane.sortColumn(), pane.sortAscending());
}

} // namespace

void InitListPanes(ListSet& lists, const common::DisplayItemCatalogue& catalogue) {
    for (int listId : kSpecialListIds)
        lists.FindList(listId)->InitForList(listId, catalogue);
    for (int i = 0; i < kFolderCount; ++i) {
        ListPane& entry = lists.folders().Entry(i);
        entry.InitForList(entry.listId, catalogue);
    }
}

void FillStartLists(ListSet& lists, const common::AccountTable& accounts, const StartListsOptions& options) {
    FolderListingOptions listing;
    listing.row = MakeMailRowContext(lists, accounts);
    listing.otherVersionWrote = options.otherVersionWrote;
    listing.threads = options.threads;
    for (int i = 0; i < kFolderCount; ++i) {
        ListPane& entry = lists.folders().Entry(i);
        if (!entry.inUse)
            continue;
        entry.rows.Clear();
        listing.skipHiddenFiles = IsExternalFolder(&entry, accounts);
        ListFolderMails(entry.folderPath, entry, listing);
    }
    const fs::path& mailRoot = lists.paths().mailRoot;
    if (mailRoot.empty())
        return;
    FillFromTree(mailRoot / common::kDustFolder, *lists.FindList(kTrashListId), listing);
    FillFromTree(mailRoot / common::kSpamFolder, *lists.FindList(kJunkListId), listing);
}

} // namespace store
