// A list filter on a folder of 100,000 mails (2,000 made by scripts/make-bench-mails.py, dated 2005
// to 2024, each under 50 names): "this month" and "unread only" put on the folder's rows and taken
// off again, as the window's filter commands do, from the list as read from its file or changed
// since (then nothing is written but the list's settings: the hidden rows are held in memory),
// against mblaze's `mlist | mpick` with the same test (the date, or the seen flag) over the very
// same files as a Maildir (hard links). Each run prints the times and the ratios; the goal is each
// under 100 ms and at least 10x faster than mpick. Without mblaze (Debian package mblaze) only
// our side is timed. bench/filter-vs-mpick.sh times `velm-tool filter` as a whole program against
// the same peer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/SecretBox.h"
#include "store/FolderListing.h"
#include "store/ListFileSave.h"
#include "store/ListFilter.h"
#include "store/ListFilterApply.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "store/StartLists.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMails = 100000;
constexpr int kDistinctMails = 2000; // the rest are more names of the same files
// December 2024, the last month the mails can be dated in; mpick's date test names its first day.
constexpr common::ListDateParts kNow{2024, 12, 28, 12, 0};
constexpr const char* kMpickThisMonth = "date >= \"2024-12-01\"";
constexpr const char* kMpickUnread = "!seen";

fs::path BenchFolder() {
    return fs::temp_directory_path() / ("velm-filter-bench-" + std::to_string(kMails));
}

// The mails once, each with two names: "<n>_<digits>.eml" in a mail folder (every third unread)
// and a Maildir name in "maildir/cur" with the same seen flag; mail n is file n % kDistinctMails.
bool MakeMails(const fs::path& folder) {
    if (fs::exists(folder / "done"))
        return true;
    fs::remove_all(folder);
    const std::string make = std::string("/usr/bin/python3 '") + VELM_MAKE_BENCH_MAILS + "' '" +
                             (folder / "gen").string() + "' --count " + std::to_string(kDistinctMails) +
                             " > /dev/null";
    if (std::system(make.c_str()) != 0)
        return false;
    for (const char* sub : {"data/Mail/Recv/bench", "maildir/cur", "maildir/new", "maildir/tmp"})
        fs::create_directories(folder / sub);
    std::vector<fs::path> mails;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "gen"))
        mails.push_back(entry.path());
    std::sort(mails.begin(), mails.end());
    for (size_t i = 0; i < static_cast<size_t>(kMails); ++i) {
        const bool seen = i % 3 != 0;
        const fs::path& mail = mails[i % mails.size()];
        const std::string stem = std::to_string(100000 + i);
        fs::create_hard_link(mail, folder / "data/Mail/Recv/bench" /
                                       (stem + (seen ? "_10000000.eml" : "_00000000.eml")));
        fs::create_hard_link(mail,
                             folder / "maildir/cur" /
                                 ("1700000000.M" + std::to_string(i) + "P1.bench:2," + (seen ? "S" : "")));
    }
    std::ofstream(folder / "done") << "made\n";
    return true;
}

bool HaveMblaze() {
    return std::system("command -v mlist > /dev/null && command -v mpick > /dev/null") == 0;
}

// The folder's pane with its rows read from the mail files once; each run starts from them.
struct Folder {
    explicit Folder(const fs::path& root) : secrets(root / "data") {
        lists.paths().dataFolder = root / "data";
        lists.paths().mailRoot = root / "data/Mail";
        store::InitListPanes(lists, catalogue);
        store::ListPane& entry = pane();
        entry.inUse = true;
        entry.ordinal = 0;
        entry.folderKind = store::kFolderUser;
        entry.folderPath = (root / "data/Mail/Recv/bench").string();
        store::ListFolderMails(entry.folderPath, entry);
        for (int row = 0; row < entry.rows.Count(); ++row)
            full.push_back(entry.rows.Row(row));
        entry.rows.loaded = true;
        store::SavePaneListFile(lists, entry, {}, secrets);
    }
    store::ListPane& pane() { return lists.folders().Entry(0); }
    // The full list shown again without a filter: as read from its file, or changed since.
    void Reset(bool changed) {
        store::ListPane& entry = pane();
        entry.settings.viewMode = 0;
        entry.rows.Clear();
        entry.rows.AppendAll(full);
        entry.rows.loaded = true;
        entry.rows.modified = changed;
    }

    common::DisplayItemCatalogue catalogue;
    common::SecretBox secrets;
    store::ListSet lists;
    std::vector<store::ListRow> full;
};

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// One kind put on and taken off per iteration, and mpick's same test over the Maildir.
void FilterAndClear(benchmark::State& state, int kind, bool changed) {
    const fs::path root = BenchFolder();
    if (!MakeMails(root)) {
        state.SkipWithError("cannot make the mails");
        return;
    }
    static Folder folder(root); // listing the mails once is enough for every run
    const bool mblaze = HaveMblaze();
    // mblaze's own profile and sequence, empty, so the user's are neither read nor changed.
    fs::create_directories(root / "mblaze");
    std::ofstream(root / "mblaze/profile");
    std::ofstream(root / "mblaze/seq");
    setenv("MBLAZE", (root / "mblaze").c_str(), 1);
    const std::string mpick = "mlist '" + (root / "maildir").string() + "' | mpick -t '" +
                              (kind == store::kFilterUnread ? kMpickUnread : kMpickThisMonth) +
                              "' > /dev/null";
    double filterMs = 0, clearMs = 0, mpickMs = 0;
    int kept = 0;
    for (auto _ : state) {
        folder.Reset(changed);
        const Clock::time_point start = Clock::now();
        const store::ListFilterResult result =
            store::ApplyFilterToList(folder.lists, store::kFirstFolderListId, kind, kNow, folder.secrets);
        const Clock::time_point filtered = Clock::now();
        kept = folder.pane().rows.Count();
        store::ClearFilterOfList(folder.lists, store::kFirstFolderListId, folder.secrets);
        const Clock::time_point cleared = Clock::now();
        if (!result.applied || folder.pane().rows.Count() != kMails) {
            state.SkipWithError("the filter did not come off whole");
            return;
        }
        filterMs += Milliseconds(filtered - start);
        clearMs += Milliseconds(cleared - filtered);
        if (mblaze) {
            const Clock::time_point peer = Clock::now();
            if (std::system(mpick.c_str()) != 0) {
                state.SkipWithError("mpick failed");
                return;
            }
            mpickMs += Milliseconds(Clock::now() - peer);
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["rows_kept"] = kept;
    state.counters["filter_ms"] = filterMs / runs;
    state.counters["clear_ms"] = clearMs / runs;
    if (mblaze) {
        state.counters["mpick_ms"] = mpickMs / runs;
        state.counters["mpick/filter"] = mpickMs / filterMs;
        state.counters["mpick/clear"] = mpickMs / clearMs;
    } else {
        state.SetLabel("mblaze not installed: no ratio");
    }
}

void BM_FilterThisMonth(benchmark::State& state) {
    FilterAndClear(state, store::kFilterThisMonth, false);
}
void BM_FilterThisMonthChangedList(benchmark::State& state) {
    FilterAndClear(state, store::kFilterThisMonth, true);
}
// mpick decides "seen" from the file names alone, without opening a mail.
void BM_FilterUnreadOnly(benchmark::State& state) {
    FilterAndClear(state, store::kFilterUnread, false);
}

BENCHMARK(BM_FilterThisMonth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FilterThisMonthChangedList)->Unit(benchmark::kMillisecond)->Iterations(10);
void BM_FilterUnreadOnlyChangedList(benchmark::State& state) {
    FilterAndClear(state, store::kFilterUnread, true);
}

BENCHMARK(BM_FilterUnreadOnly)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FilterUnreadOnlyChangedList)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
