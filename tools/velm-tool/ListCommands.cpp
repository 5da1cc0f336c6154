// velm-tool list: the mail list of one folder as the main window would build it from the folder's
// files, or as it reads it back from the folder's list file, one row a line, in the list's sort
// order.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Commands.h"
#include "DataStore.h"
#include "ListRowsOutput.h"
#include "common/AccountRecords.h"
#include "common/DisplayItems.h"
#include "common/MailRecords.h"
#include "common/SecretBox.h"
#include "store/FolderListing.h"
#include "store/ListFileLoad.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "store/RowCompare.h"

namespace tool {

namespace {

constexpr const char* kUsage =
    "usage: velm-tool list [--icons] [--all-columns] [--data DATA_DIR] [--sort N] [--descending] "
    "[--from-list-file] DIR\n";

struct ListOptions {
    bool icons = false;      // the row's icon index as a first column
    bool allColumns = false; // every column of the received-list table, not only the default ones
    int sortColumn = -1;     // -1: the list's own initial sort column
    bool descending = false;
    bool fromListFile = false; // the rows of the folder's list file, not of its mail files
    std::string dataFolder;    // whose column settings the list follows; none: the defaults
    std::string folder;
};

bool ParseOptions(const Arguments& args, ListOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--icons") {
            options.icons = true;
        } else if (arg == "--all-columns") {
            options.allColumns = true;
        } else if (arg == "--descending") {
            options.descending = true;
        } else if (arg == "--from-list-file") {
            options.fromListFile = true;
        } else if (arg == "--data" && i + 1 < args.size()) {
            options.dataFolder = args[++i];
        } else if (arg == "--sort" && i + 1 < args.size()) {
            char* end = nullptr;
            long column = std::strtol(args[++i].c_str(), &end, 10);
            if (args[i].empty() || *end != '\0' || column < 0 || column > 1000)
                return false;
            options.sortColumn = static_cast<int>(column);
        } else if (!arg.starts_with("--") && options.folder.empty()) {
            options.folder = arg;
        } else {
            return false;
        }
    }
    return !options.folder.empty();
}

// Fills the folder's pane from its list file (the folder's "custom.txt" read first, as the
// program does). False, with the reason on standard error, when there is no list file to read.
bool ReadListFile(store::ListSet& lists, store::ListPane& pane) {
    const common::AccountTable accounts;
    const common::SecretBox box(pane.folderPath);
    const store::ListFileLoadResult loaded = store::LoadPaneListFile(lists, pane, accounts, box);
    if (!loaded.read()) {
        std::fprintf(stderr, "cannot read the list file of %s\n", pane.folderPath.c_str());
        return false;
    }
    if (loaded.droppedRows > 0)
        std::fprintf(stderr, "dropped %d rows naming files outside the folder\n", loaded.droppedRows);
    return true;
}

int RunList(const Arguments& args) {
    ListOptions options;
    if (!ParseOptions(args, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    common::DisplayItemCatalogue catalogue;
    if (!options.dataFolder.empty())
        catalogue = DataStore(options.dataFolder).settings.displayItems;
    if (options.allColumns) {
        for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n) {
            common::CDisplayItem& item = catalogue.Entry(common::kReceivedListTable, n);
            if (!item.shortName.empty())
                item.show = 1;
        }
    }
    store::ListSet lists;
    store::ListPane& pane = lists.folders().Entry(0);
    pane.InitForList(store::kFirstFolderListId, catalogue);
    pane.inUse = true;
    pane.ordinal = 0;
    pane.folderKind = store::kFolderUser;
    pane.folderPath = options.folder;
    const int flagColumn = pane.columns.flagColumn;
    if (options.sortColumn >= pane.columns.Count() ||
        (options.sortColumn >= 0 && options.sortColumn == flagColumn)) {
        std::fprintf(stderr, "no column %d to sort by\n", options.sortColumn);
        return 2;
    }
    if (options.fromListFile) {
        if (!ReadListFile(lists, pane))
            return 1;
        // The folder's own settings sorted the rows; the options sort them again.
        if (options.sortColumn < 0 && !options.descending)
            return PrintListRows(pane, options.icons);
        if (options.sortColumn >= 0)
            pane.settings.sortColumn = options.sortColumn;
        pane.settings.sortDirection = options.descending ? 0 : 1;
        store::SortRows(pane, pane.sortColumn(), pane.sortAscending());
        return PrintListRows(pane, options.icons);
    }
    if (options.sortColumn >= 0)
        pane.settings.sortColumn = options.sortColumn;
    pane.settings.sortDirection = options.descending ? 0 : 1;

    store::FolderListingResult result = store::ListFolderMails(options.folder, pane);
    if (!result.folderRead) {
        std::fprintf(stderr, "cannot read the folder %s\n", options.folder.c_str());
        return 1;
    }
    for (const store::SkippedMailFile& skipped : result.skipped)
        std::fprintf(stderr, "skipped %s: %s\n", skipped.name.c_str(), skipped.reason.c_str());
    return PrintListRows(pane, options.icons);
}

const Command kList{
    "list",
    "list [--icons] [--all-columns] [--data DATA_DIR] [--sort N] [--descending] [--from-list-file] DIR"
    "   the mail list of a folder, one row a line (shown columns and the file, tab-separated; N "
    "counts the list's columns from 0); with --data the columns that data folder's settings show, "
    "in their order; with --from-list-file the rows of the folder's list file (\"list.txt\", or "
    "\"listx.txt\" while its view is filtered) instead of its mail files",
    RunList};

} // namespace
} // namespace tool
