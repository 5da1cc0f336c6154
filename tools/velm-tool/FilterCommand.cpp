// velm-tool filter: the rows of a mail folder that a list filter keeps at a given time, printed as
// velm-tool list prints rows. The rows come from the folder's list file as the window holds them
// (from its mail files only when the folder has none) by the window's own reader and are filtered
// by the window's own step.
// Nothing in the data folder changes: neither the filter kind nor the list files.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "Commands.h"
#include "DataStore.h"
#include "ListRowsOutput.h"
#include "common/DataFolder.h"
#include "common/MailDate.h"
#include "store/FolderListing.h"
#include "store/ListFileLoad.h"
#include "store/ListFilter.h"
#include "store/ListFilterApply.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "store/PaneSettings.h"
#include "store/RowCompare.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: velm-tool filter DATA_DIR FOLDER KIND [--now TIME]\n"
    "FOLDER is a mail folder (absolute, or below the data folder's mail root); KIND 0 all, 1 unread,\n"
    "2 today, 3 this week from Sunday, 4 within a week, 5 this month, 6 within a month; TIME is the\n"
    "local time in the list form \"hh:mm mm/dd/yyyy\" or as \"yyyy-mm-ddThh:mm\" (default: now).\n";

// A number of exactly `digits` digits at `pos`; -1 when there is none.
int Digits(const std::string& text, std::size_t pos, std::size_t digits) {
    if (pos + digits > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = pos; i < pos + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "yyyy-mm-dd", "yyyy-mm-ddThh:mm" or "yyyy-mm-dd hh:mm", seconds allowed and left aside.
std::optional<common::ListDateParts> ReadIsoTime(const std::string& text) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    common::ListDateParts time;
    time.year = Digits(text, 0, 4);
    time.month = Digits(text, 5, 2);
    time.day = Digits(text, 8, 2);
    if (text.size() > 10) {
        if ((text[10] != 'T' && text[10] != ' ') || text.size() < 16 || text[13] != ':')
            return std::nullopt;
        time.hour = Digits(text, 11, 2);
        time.minute = Digits(text, 14, 2);
        if (text.size() != 16 && (text.size() != 19 || text[16] != ':' || Digits(text, 17, 2) < 0))
            return std::nullopt;
    }
    if (time.year < 2001 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > common::DaysInMonth(time.year, time.month) || time.hour < 0 || time.hour > 23 ||
        time.minute < 0 || time.minute > 59)
        return std::nullopt;
    return time;
}

std::optional<common::ListDateParts> ReadTime(const std::string& text) {
    if (std::optional<common::ListDateParts> iso = ReadIsoTime(text))
        return iso;
    if (text.size() == 16 && text[2] == ':' && text[5] == ' ')
        return common::ReadListDateParts(text);
    return std::nullopt;
}

int RunFilter(const Arguments& args) {
    std::vector<std::string> positional;
    std::optional<common::ListDateParts> now;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--now" && i + 1 < args.size()) {
            now = ReadTime(args[++i]);
            if (!now) {
                std::fprintf(stderr, "cannot read the time %s\n", args[i].c_str());
                return 2;
            }
        } else if (args[i].starts_with("--")) {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            positional.push_back(args[i]);
        }
    }
    int kind = -1;
    if (positional.size() == 3 && positional[2].size() == 1)
        kind = positional[2][0] - '0';
    if (kind < store::kFilterNone || kind > store::kLastFilterKind) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(positional[0], ec)) {
        std::fprintf(stderr, "no data folder %s\n", positional[0].c_str());
        return 2;
    }
    DataStore data(positional[0]);
    fs::path folder = positional[1];
    if (!fs::is_directory(folder, ec))
        folder = common::MailRoot(data.folder) / positional[1];

    store::ListSet lists;
    store::ListPane& pane = lists.folders().Entry(0);
    pane.InitForList(store::kFirstFolderListId, data.settings.displayItems);
    pane.inUse = true;
    pane.ordinal = 0;
    pane.folderKind = store::kFolderUser;
    pane.folderPath = folder.string();
    if (store::IsDateFilter(kind) && store::FilterDateColumn(pane) < 0) {
        std::fprintf(stderr, "the list shows no sent date: it has no date filters\n");
        return 1;
    }
    const common::ListDateParts at = now ? *now : store::LocalTimeNow();
    // The folder's rows as the window reads them from its list file. The lines of rows the filter
    // drops at once are passed over, unless the filter that is on must give way to the full list
    // first: the rows shown then come back from "list.txt" around the rows read.
    store::LoadPaneSettings(pane, lists, data.settings.accounts, data.secrets);
    const store::FilterRowTest test(pane, kind, at);
    const bool fromRowsRead =
        pane.settings.viewMode == store::kFilterNone ||
        store::FilterStartOf(pane.settings.viewMode, kind) == store::FilterStart::kShownRows;
    if (!store::LoadPaneListFile(lists, pane, data.settings.accounts, data.secrets,
                                 fromRowsRead ? &test : nullptr)
             .read()) {
        // Without a list file the rows come from the mail files: the full list, whatever the
        // folder's settings say is shown.
        pane.settings.viewMode = store::kFilterNone;
        const store::FolderListingResult listed = store::ListFolderMails(folder, pane);
        if (!listed.folderRead) {
            std::fprintf(stderr, "cannot read the folder %s\n", folder.string().c_str());
            return 1;
        }
        for (const store::SkippedMailFile& skipped : listed.skipped)
            std::fprintf(stderr, "skipped %s: %s\n", skipped.name.c_str(), skipped.reason.c_str());
    }
    const bool filtered = pane.settings.viewMode != store::kFilterNone;
    store::KeepFilteredRows(lists, pane, kind, at);
    // Rows brought back from the full list come unsorted: printed in the list's order all the same.
    if (filtered && pane.sortColumn() >= 0 && pane.sortColumn() < pane.columns.Count())
        store::SortRows(pane, pane.sortColumn(), pane.sortAscending());
    return PrintListRows(pane, false);
}

const Command kFilter{
    "filter",
    "filter DATA_DIR FOLDER KIND [--now TIME]   the rows of a mail folder that list filter KIND "
    "(0-6) keeps at TIME (\"hh:mm mm/dd/yyyy\" or \"yyyy-mm-ddThh:mm\", local; default now), "
    "one row a line as list prints them",
    RunFilter};

} // namespace
} // namespace tool
