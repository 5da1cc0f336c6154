/*
 * Writes, tests and removes the empty unsettled mark in a list's folder, and puts a pane's rows
 * right against the mail files. MarkListsUnsettled is called before mails move. ClearListUnsettled
 * is called once an unfiltered list file is saved again. SettleListRows first drops rows whose
 * mail file is gone. For an unfiltered folder list with a known path, it then appends a row for
 * each listed mail file that no kept row names.
 */
#include "store/ListFileUnsettled.h"

#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "common/AtomicFile.h"
#include "store/FolderListing.h"
#include "store/ListFilePaths.h"
#include "store/ListIds.h"
#include "store/ListRebuild.h"
#include "store/MailFilesPresent.h"
#include "store/MailTransfer.h"
#include "store/RowFiles.h"

namespace store {

namespace fs = std::filesystem;

bool MarkListsUnsettled(const std::vector<fs::path>& folders) {
    // A mark holds no bytes to flush: its name in each folder is made lasting, one sync a folder.
    for (const fs::path& folder : folders)
        if (!common::WriteWorkFile(folder / kUnsettledListMarkName, ""))
            return false;
    // The marks are all written first, then each folder is synced. The first failure answers
    // false, and marks already written stay.
    for (const fs::path& folder : folders)
        if (!SyncFolder(folder))
            return false;
    return true;
}

bool IsListUnsettled(const fs::path& folder) {
    std::error_code ec;
    // The error_code form means an unreadable folder counts as unmarked instead of throwing.
    return fs::exists(folder / kUnsettledListMarkName, ec);
}

void ClearListUnsettled(const fs::path& folder) {
    std::error_code ec;
    // Removal errors are ignored, so a mark that is already gone is no fault.
    fs::remove(folder / kUnsettledListMarkName, ec);
}

SettledRows SettleListRows(const ListSet& lists, ListPane& pane, const common::AccountTable& accounts) {
    SettledRows settled;
    MailFilesPresent present;
    std::unordered_set<std::string> named; // the file names the kept rows give
    std::vector<int> keep;
    for (int row = 0; row < pane.rows.Count(); ++row) {
        const std::string path = GetListRowFilePath(lists, accounts, pane, row);
        // A row with an empty path has no file to check, so it is kept.
        if (!path.empty() && !present.Exists(path)) {
            ++settled.dropped;
            continue;
        }
        keep.push_back(row);
        if (!path.empty())
            named.insert(fs::path(path).filename().string());
    }
    if (settled.dropped > 0)
        pane.rows.DropAllBut(keep);
    // Junk and other lists, filtered views and unknown folders stop after dropping rows.
    if (!IsFolderListId(pane.listId) || IsListFiltered(pane) || pane.folderPath.empty())
        return settled;

    std::unique_ptr<ListPane> listed = MakeFreshPane(pane);
    FolderListingOptions options;
    options.row = MakeMailRowContext(lists, accounts);
    options.skipHiddenFiles = IsExternalFolder(&pane, accounts);
    options.sort = false;
    const FolderListingResult result = ListFolderMails(pane.folderPath, *listed, options);
    std::vector<ListRow> missing;
    // Listing entry i is taken as row i of the fresh pane.
    for (std::size_t i = 0; i < result.listed.size(); ++i)
        if (!named.contains(result.listed[i].name))
            missing.push_back(listed->rows.Row(static_cast<int>(i)));
    settled.added = static_cast<int>(missing.size());
    pane.rows.AppendAll(std::move(missing));
    return settled;
}

} // namespace store
