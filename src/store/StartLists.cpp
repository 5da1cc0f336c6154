/*
 * Builds the rows of every folder list, the trash and the junk list at the start of a run.
 * FillStartLists lists the mail files directly. FillFromListFiles tries each list's list file
 * first, falls back to the same mail listing, and reports which lists fell back. Both share one
 * FolderListingOptions made by StartListing, and each helper takes it by value, so per-list
 * changes to hidden files and sorting stay local.
 */
#include "store/StartLists.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/DataFolder.h"
#include "store/ListFileLoad.h"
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
    // Hidden files are listed in these trees, and per-folder sorting is off because rows from many
    // folders are gathered here and sorted once below.
    options.skipHiddenFiles = false;
    options.sort = false;
    ListFolderMails(root, pane, options);
    // The error code both starts and advances the walk; the first error ends it and keeps the rows
    // listed so far.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read is treated as not a folder and passed over.
        if (it->is_directory(typeError))
            ListFolderMails(it->path(), pane, options);
    }
    SortRows(pane, pane.sortColumn(), pane.sortAscending());
}

FolderListingOptions StartListing(const ListSet& lists, const common::AccountTable& accounts,
                                  const StartListsOptions& options) {
    FolderListingOptions listing;
    listing.row = MakeMailRowContext(lists, accounts);
    listing.otherVersionWrote = options.otherVersionWrote;
    listing.threads = options.threads;
    return listing;
}

void FillFolderFromMails(ListPane& entry, const common::AccountTable& accounts,
                         FolderListingOptions listing) {
    entry.rows.Clear();
    // Only an outside folder skips its hidden files, which are its deleted mails.
    listing.skipHiddenFiles = IsExternalFolder(&entry, accounts);
    ListFolderMails(entry.folderPath, entry, listing);
}

// The tree below the mail root that a special list's mails lie in; empty without a mail root.
fs::path SpecialListTree(const ListSet& lists, int listId) {
    const fs::path& mailRoot = lists.paths().mailRoot;
    if (mailRoot.empty())
        return {};
    // Every id other than the trash maps to the spam folder; the callers here pass only the trash
    // and junk ids.
    return mailRoot / (listId == kTrashListId ? common::kDustFolder : common::kSpamFolder);
}

} // namespace

void InitListPanes(ListSet& lists, const common::DisplayItemCatalogue& catalogue) {
    // The special lists get their columns first, then each folder entry, whether in use or not.
    for (int listId : kSpecialListIds)
        lists.FindList(listId)->InitForList(listId, catalogue);
    for (int i = 0; i < kFolderCount; ++i) {
        ListPane& entry = lists.folders().Entry(i);
        entry.InitForList(entry.listId, catalogue);
    }
}

void FillStartLists(ListSet& lists, const common::AccountTable& accounts, const StartListsOptions& options) {
    const FolderListingOptions listing = StartListing(lists, accounts, options);
    for (int i = 0; i < kFolderCount; ++i) {
        ListPane& entry = lists.folders().Entry(i);
        if (entry.inUse)
            FillFolderFromMails(entry, accounts, listing);
    }
    for (int listId : {kTrashListId, kJunkListId}) {
        const fs::path tree = SpecialListTree(lists, listId);
        if (!tree.empty())
            FillFromTree(tree, *lists.FindList(listId), listing);
    }
}

namespace {

// FillStartListsFromListFiles for the lists `wanted` names; every list without it.
std::vector<int> FillFromListFiles(ListSet& lists, const std::vector<int>* wanted,
                                   const common::AccountTable& accounts, const common::SecretBox& box,
                                   const StartListsOptions& options) {
    const auto isWanted = [wanted](int listId) {
        // A null `wanted` means every list.
        return !wanted || std::find(wanted->begin(), wanted->end(), listId) != wanted->end();
    };
    const FolderListingOptions listing = StartListing(lists, accounts, options);
    std::vector<int> fromMails;
    for (int i = 0; i < kFolderCount; ++i) {
        ListPane& entry = lists.folders().Entry(i);
        if (!entry.inUse || !isWanted(entry.listId))
            continue;
        std::error_code ec;
        // An outside folder whose directory is gone is emptied and not reported, since there is
        // nothing to list or write.
        if (IsExternalFolder(&entry, accounts) && !fs::is_directory(entry.folderPath, ec)) {
            entry.rows.Clear();
            continue;
        }
        // When the list file reads in, it fills the pane and the list is not reported.
        if (LoadPaneListFile(lists, entry, accounts, box).read())
            continue;
        FillFolderFromMails(entry, accounts, listing);
        // Lists filled from mail files are returned so that their list files can be written.
        fromMails.push_back(entry.listId);
    }
    for (int listId : {kTrashListId, kJunkListId}) {
        if (!isWanted(listId))
            continue;
        const fs::path tree = SpecialListTree(lists, listId);
        // Without a mail root, the trash or junk list is left as it was rather than emptied.
        if (tree.empty() || LoadListFile(lists, listId, accounts, box).read())
            continue;
        FillFromTree(tree, *lists.FindList(listId), listing);
        fromMails.push_back(listId);
    }
    return fromMails;
}

} // namespace

std::vector<int> FillStartListsFromListFiles(ListSet& lists, const common::AccountTable& accounts,
                                             const common::SecretBox& box, const StartListsOptions& options) {
    return FillFromListFiles(lists, nullptr, accounts, box, options);
}

std::vector<int> FillListsFromListFiles(ListSet& lists, const std::vector<int>& listIds,
                                        const common::AccountTable& accounts, const common::SecretBox& box,
                                        const StartListsOptions& options) {
    return FillFromListFiles(lists, &listIds, accounts, box, options);
}

} // namespace store
