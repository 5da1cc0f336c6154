// velm-tool search: the search window's search over a data folder, its hits printed in the
// window's order.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "ToolText.h"
#include "addressbook/AddressListRows.h"
#include "common/DataFolder.h"
#include "store/AccountResolve.h"
#include "store/ListIds.h"
#include "store/MailSearch.h"
#include "store/SearchLists.h"
#include "store/SendItemList.h"

namespace tool {

namespace {

constexpr const char* kUsage = "usage: velm-tool search DATA_DIR WORD [--exact] [--case] [--backup [FROM "
                               "TO]] [--timing] [--threads N]\n";

// Filled only by ParseOptions; the month bounds stay 0, both ends open, unless --backup is
// followed by FROM and TO, and they are read only when backups is set.
struct SearchOptions {
    std::string folder, word;
    bool exact = false, caseSensitive = false, backups = false;
    bool timing = false; // the seconds of loading the lists and of the search, on standard error
    int threads = 0;     // rows searched at once; 0: one per core
    int firstMonth = 0, lastMonth = 0;
};

// A month bound: "yyyymm", or 0 for an open end.
bool ParseMonth(const std::string& text, int& value) {
    char* end = nullptr;
    // strtol leaves end at the first character it did not use, so the check below rejects text
    // with anything after the digits, such as "202403x"; the empty test is needed because strtol
    // reads nothing from "" and end then points at its terminator.
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0')
        return false;
    // Zero means an open end; any other value needs a month part from 01 to 12 and must lie from
    // 200601 to 999912, so 202403 passes while 202413 and 200512 fail.
    if (number != 0 && (number < 200601 || number > 999912 || number % 100 < 1 || number % 100 > 12))
        return false;
    value = static_cast<int>(number);
    return true;
}

// Options may appear anywhere among the arguments; every other argument is positional, and exactly
// two are required, the folder first and the word second.
bool ParseOptions(const Arguments& args, SearchOptions& options) {
    std::vector<std::string> plain;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--exact") {
            options.exact = true;
        } else if (arg == "--case") {
            options.caseSensitive = true;
        } else if (arg == "--timing") {
            options.timing = true;
        } else if (arg == "--threads" && i + 1 < args.size()) {
            if (!ParsePositive(args[++i], 64, options.threads))
                return false;
        } else if (arg == "--backup") {
            options.backups = true;
            // FROM and TO are taken only when two more arguments follow and the first is a month,
            // so in "--backup D W" the folder D stays positional; once FROM parses, a bad TO fails
            // the whole parse.
            if (i + 2 < args.size() && !args[i + 1].starts_with("--") &&
                ParseMonth(args[i + 1], options.firstMonth)) {
                if (!ParseMonth(args[i + 2], options.lastMonth))
                    return false;
                i += 2;
            }
        } else if (arg.starts_with("--") && arg.size() > 2) {
            return false;
        } else {
            plain.push_back(arg);
        }
    }
    if (plain.size() != 2)
        return false;
    options.folder = plain[0];
    options.word = plain[1];
    return true;
}

// The lists as a running program holds them: the folders, the junk list, the send-item lists
// and the address list (read, nothing on disk changed).
void LoadSearchedLists(DataStore& data, store::ListSet& lists, const store::SendItemFileEnv& env) {
    LoadStartLists(data, lists);
    // A list is filled only when the set has a list of that id; a null from FindList skips it.
    for (int id : {store::kPendingListId, store::kSentListId, store::kDraftsListId}) {
        if (store::ListPane* pane = lists.FindList(id))
            store::FillSendItemRows(*pane, lists.paths().mailRoot, env);
    }
    // The address list is read from the group folder under the mail root, with its entry defaults
    // made for the default send account.
    if (store::ListPane* pane = lists.FindList(store::kAddressListId)) {
        const std::string account = store::DefaultSendAccountName(data.settings.accounts);
        addressbook::LoadAddressPane(*pane, lists.paths().mailRoot / common::kGroupFolder,
                                     addressbook::MakeAddressEntryDefaults(account), {});
    }
}

// One line a hit, seven tab-separated fields in the order the kSearch help lists them; label, text
// and file path go through OneLine, while the place is printed as it is.
void PrintHit(const store::SearchHit& hit) {
    std::printf("%s\t%s\t%s\t%s\t%d\t%d\t%lld\n", OneLine(hit.label).c_str(), hit.place.c_str(),
                OneLine(hit.text).c_str(), OneLine(hit.filePath).c_str(), hit.listId, hit.line, hit.offset);
}

// Exit status: 2 for bad arguments or an empty word, 3 when the search refuses the word, 1 when
// standard output cannot be flushed, else 0.
int RunSearch(const Arguments& args) {
    SearchOptions options;
    if (!ParseOptions(args, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // ParseOptions accepts an empty argument as the word, so it is rejected here.
    if (options.word.empty()) {
        std::fprintf(stderr, "検索キーを指定してください\n");
        return 2;
    }
    // Taken before the data folder is opened, so the lists time covers reading the folder as well
    // as loading the lists.
    const auto started = std::chrono::steady_clock::now();
    DataStore data(options.folder);
    store::ListSet lists;
    store::SearchRequest request;
    // Set before the lists are loaded because LoadSearchedLists fills the send-item lists with
    // this environment.
    request.sendItems.mailRoot = common::MailRoot(data.folder);
    request.sendItems.dataFolder = data.folder;
    LoadSearchedLists(data, lists, request.sendItems);

    store::SearchScope scope;
    scope.backups = options.backups;
    request.word = options.word;
    request.mode = options.exact ? store::SearchMode::kExact : store::SearchMode::kContains;
    request.caseSensitive = options.caseSensitive;
    request.lists = store::TakeSearchSnapshots(lists, data.settings.accounts, scope);
    if (options.backups)
        request.backupMonths =
            store::BackupMonthsInRange(lists.paths().backupFolder, options.firstMonth, options.lastMonth);
    // Captures lists and data by reference, so the request must not be used after this function
    // returns.
    request.loadBackupMonth = [&](const store::BackupMonthRef& month) {
        return store::LoadBackupMonthSnapshot(lists, data.settings.accounts, month);
    };
    request.secrets = &data.secrets;
    request.threads = options.threads;

    store::SearchProgress progress;
    // Hits are printed as the search reports them, so output appears while the search runs and the
    // search time includes the printing.
    progress.hitFound = PrintHit;
    const auto loaded = std::chrono::steady_clock::now();
    const store::SearchOutcome outcome = store::RunMailSearch(request, progress, nullptr);
    if (options.timing) {
        const auto seconds = [](auto from, auto to) {
            return std::chrono::duration<double>(to - from).count();
        };
        std::fprintf(stderr, "lists %.3f s, search %.3f s\n", seconds(started, loaded),
                     seconds(loaded, std::chrono::steady_clock::now()));
    }
    if (outcome.refused) {
        std::fprintf(stderr, "検索文字列に誤りがあります\n");
        return 3;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const Command kSearch{
    "search",
    "search DATA_DIR WORD [--exact] [--case] [--backup [FROM TO]] [--timing] [--threads N]   "
    "the search window's hits over every list (label, place, text, file, list id, line, "
    "offset; tab-separated); FROM and TO are months yyyymm, 0 for an open end; --timing "
    "prints the seconds of loading and of searching on standard error; --threads N searches N "
    "rows at once (default: one per core, at most 8)",
    RunSearch};

} // namespace
} // namespace tool
