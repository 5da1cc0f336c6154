// Building the window's right-click menus over 50 folders of 2,000 mails each (goal: any popup
// under 5 ms, from the run's lists to the finished menu): the folder tree's menu of a user folder
// and of a receive folder, the list menu with one row and with every row selected, the receive
// menu of 50 accounts, and the QMenu made of the largest of them.
//
// A run whose 99th percentile misses the goal is reported as an error.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

#include "mainwnd/ButtonPopups.h"
#include "mainwnd/FolderTreePopup.h"
#include "mainwnd/ListPopups.h"
#include "mainwnd/PopupGather.h"
#include "mainwnd/widgets/PopupMenuWidget.h"
#include "store/ListIds.h"

namespace {

namespace fs = std::filesystem;
using namespace mainwnd;

constexpr int kFolders = 50;
constexpr int kRowsPerFolder = 2000;
constexpr int kAccounts = 3;
constexpr double kGoalMs = 5.0;

// 50 folders on disk (three receive folders, 47 user folders) of 2,000 rows each.
class PopupSetup {
public:
    PopupSetup() {
        m_root = fs::temp_directory_path() / ("velm-popup-bench-" + std::to_string(::getpid()));
        m_lists.paths().dataFolder = m_root;
        m_lists.paths().mailRoot = m_root / "Mail";
        for (int n = 0; n < kFolders; ++n) {
            store::ListPane& pane = m_lists.folders().Entry(n);
            pane.InitForList(store::kFirstFolderListId + n, m_settings.displayItems);
            pane.inUse = true;
            pane.ordinal = n;
            pane.folderKind = n < kAccounts ? store::kFolderAccountReceive : store::kFolderUser;
            pane.accountIndex = n < kAccounts ? static_cast<uint8_t>(n) : store::kNoAccount;
            pane.displayName = "Folder" + std::to_string(n);
            pane.folderPath = (m_root / "Mail/Recv" / pane.displayName).string();
            fs::create_directories(pane.folderPath);
            std::vector<store::ListRow> rows(kRowsPerFolder);
            const std::vector<std::string> cells(static_cast<size_t>(pane.columns.Count()), "x");
            for (int i = 0; i < kRowsPerFolder; ++i)
                rows[static_cast<size_t>(i)] = store::ListRow(cells);
            pane.rows.AppendAll(std::move(rows));
        }
        for (int n = 0; n < kAccounts; ++n)
            m_settings.accounts[static_cast<size_t>(n)].identName = "account" + std::to_string(n);
    }
    ~PopupSetup() {
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    PopupSources sources() const { return {m_lists, m_settings, 0, false, false}; }
    const store::ListSet& lists() const { return m_lists; }
    const common::AppSettings& settings() const { return m_settings; }

private:
    fs::path m_root;
    common::AppSettings m_settings;
    store::ListSet m_lists;
};

// Times `build` once an iteration. The goal is held by the 99th percentile, so one iteration
// that the scheduler paused on a loaded machine does not decide; the worst is reported.
template <typename Build> void TimeAgainstGoal(benchmark::State& state, Build build) {
    std::vector<double> times;
    size_t items = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        items = build();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        times.push_back(elapsed.count() * 1000);
    }
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const double p99 = times[times.size() * 99 / 100];
    state.counters["items"] = static_cast<double>(items);
    state.counters["p99_ms"] = p99;
    state.counters["worst_ms"] = times.back();
    if (p99 >= kGoalMs)
        state.SkipWithError("building the menu took 5 ms or more");
}

void BM_TreePopupOfUserFolder(benchmark::State& state) {
    PopupSetup setup;
    TimeAgainstGoal(state, [&] {
        return FolderTreePopup(GatherTreePopup(setup.sources(), store::kFirstFolderListId + 10, 3, ""))
            .size();
    });
}
BENCHMARK(BM_TreePopupOfUserFolder)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TreePopupOfReceiveFolder(benchmark::State& state) {
    PopupSetup setup;
    TimeAgainstGoal(state, [&] {
        return FolderTreePopup(GatherTreePopup(setup.sources(), store::kFirstFolderListId + 1, 2, "")).size();
    });
}
BENCHMARK(BM_TreePopupOfReceiveFolder)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ListPopup(benchmark::State& state) {
    PopupSetup setup;
    std::vector<int> selected(static_cast<size_t>(state.range(0)));
    std::iota(selected.begin(), selected.end(), 0);
    TimeAgainstGoal(state, [&] {
        return ListPopup(GatherListPopup(setup.sources(), store::kFirstFolderListId + 20, selected)).size();
    });
}
BENCHMARK(BM_ListPopup)->Arg(1)->Arg(kRowsPerFolder)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReceivePopupOf50Accounts(benchmark::State& state) {
    PopupSetup setup;
    store::FolderTable folders;
    common::AccountTable accounts;
    for (int n = 0; n < kFolders; ++n) {
        store::ListPane& pane = folders.Entry(n);
        pane.inUse = true;
        pane.ordinal = n;
        pane.accountIndex = static_cast<uint8_t>(n);
        pane.displayName = "account" + std::to_string(n);
        accounts[static_cast<size_t>(n)].identName = pane.displayName;
    }
    TimeAgainstGoal(state,
                    [&] { return ReceiveAccountPopup(ReceiveAccountEntries(folders, accounts)).size(); });
}
BENCHMARK(BM_ReceivePopupOf50Accounts)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The window's part: the menu of a user folder's tree row made into a QMenu with its images.
void BM_TreePopupAsMenu(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    PopupSetup setup;
    TimeAgainstGoal(state, [&] {
        const frame::PopupItems items =
            FolderTreePopup(GatherTreePopup(setup.sources(), store::kFirstFolderListId + 10, 3, ""));
        std::unique_ptr<QMenu> menu = MakePopupMenu(items, nullptr);
        return static_cast<size_t>(menu->actions().size());
    });
}
BENCHMARK(BM_TreePopupAsMenu)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
