// velm-tool list: the mail list of one folder as the main window would build it from the folder's
// files, one row a line, in the list's sort order.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Commands.h"
#include "common/DisplayItems.h"
#include "common/MailRecords.h"
#include "store/FolderListing.h"
#include "store/ListIds.h"
#include "store/ListPane.h"

namespace tool {

namespace {

constexpr const char* kUsage =
    "usage: velm-tool list [--icons] [--all-columns] [--sort N] [--descending] DIR\n";

struct ListOptions {
    bool icons = false;      // the row's icon index as a first column
    bool allColumns = false; // every column of the received-list table, not only the default ones
    int sortColumn = -1;     // -1: the list's own initial sort column
    bool descending = false;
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

// A cell on one output line: tabs and line breaks become blanks.
void AppendCell(std::string& line, std::string_view cell) {
    for (char c : cell)
        line += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

int RunList(const Arguments& args) {
    ListOptions options;
    if (!ParseOptions(args, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    common::DisplayItemCatalogue catalogue;
    if (options.allColumns) {
        for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n) {
            common::CDisplayItem& item = catalogue.Entry(common::kReceivedListTable, n);
            if (!item.shortName.empty())
                item.show = 1;
        }
    }
    store::ListPane pane;
    pane.InitForList(store::kFirstFolderListId, catalogue);
    const int flagColumn = pane.columns.flagColumn;
    if (options.sortColumn >= pane.columns.Count() ||
        (options.sortColumn >= 0 && options.sortColumn == flagColumn)) {
        std::fprintf(stderr, "no column %d to sort by\n", options.sortColumn);
        return 2;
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

    std::string out;
    out.reserve(static_cast<std::size_t>(pane.rows.Count()) * 200);
    for (int row = 0; row < pane.rows.Count(); ++row) {
        if (options.icons) {
            out += std::to_string(pane.rows.Row(row).image);
            out += '\t';
        }
        bool first = true;
        for (int column = 0; column < pane.columns.Count(); ++column) {
            if (column == flagColumn)
                continue;
            if (!first)
                out += '\t';
            first = false;
            AppendCell(out, pane.rows.Cell(row, column));
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const Command kList{
    "list",
    "list [--icons] [--all-columns] [--sort N] [--descending] DIR   the mail list of a folder, "
    "one row a line (shown columns and the file, tab-separated; N counts the list's columns from 0)",
    RunList};

} // namespace
} // namespace tool
