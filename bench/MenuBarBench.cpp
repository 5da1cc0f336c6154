// The menu bar's popups as they open: the mail-operations popup over 50 folders (three accounts'
// receive folders with nested folders, user folders), each folder's directory looked at as the
// window does, and every other popup of the bar. Goal: each popup under 5 ms; a run that misses
// it (on average) is reported as an error; the worst opening is shown beside it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "common/PathUtil.h"
#include "frame/CommandTable.h"
#include "mainwnd/MenuBarCommands.h"
#include "mainwnd/MenuBarStates.h"
#include "mainwnd/MenuBarTable.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"

namespace {

namespace fs = std::filesystem;
using namespace mainwnd;

constexpr double kGoalMs = 5.0;
constexpr int kAccounts = 3;
constexpr int kNestedPerAccount = 5;

class FolderSetup {
public:
    FolderSetup() : m_root(fs::temp_directory_path() / ("velm-menubar-bench-" + std::to_string(::getpid()))) {
        int ordinal = 0;
        for (int account = 0; account < kAccounts; ++account) {
            Add(ordinal++, store::kFolderAccountReceive, account, 0, "account" + std::to_string(account));
            for (int n = 0; n < kNestedPerAccount; ++n)
                Add(ordinal++, store::kFolderAccountReceive, account, 1 + n % 2,
                    "nested" + std::to_string(n));
        }
        for (; ordinal < store::kFolderCount; ++ordinal)
            Add(ordinal, store::kFolderUser, store::kNoAccount, 0, "user" + std::to_string(ordinal + 1));
    }
    ~FolderSetup() {
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    const store::FolderTable& table() const { return m_table; }

private:
    void Add(int ordinal, int kind, int account, int level, const std::string& name) {
        store::ListPane& entry = m_table.Entry(ordinal);
        entry.inUse = true;
        entry.ordinal = ordinal;
        entry.folderKind = kind;
        entry.accountIndex = static_cast<uint8_t>(account);
        entry.nestingLevel = level;
        entry.displayName = name;
        entry.folderPath = (m_root / std::to_string(ordinal)).string();
        fs::create_directories(entry.folderPath);
    }

    fs::path m_root;
    store::FolderTable m_table;
};

// The popup as the window makes it: the folders read from the table, then the items.
void BM_MenuBarPopup(benchmark::State& state) {
    const int position = static_cast<int>(state.range(0));
    FolderSetup setup;
    frame::CommandTable commands;
    for (const MenuBarEntry& entry : MenuBarEntries())
        if (entry.id != 0)
            commands.Add(entry.id, "bench", [] {});
    frame::CommandRow folders;
    folders.id = kCmdFirstFolderTransferItem;
    folders.lastId = kCmdFirstFolderTransferItem + store::kFolderCount - 1;
    folders.handler = [](int) {};
    commands.Add(std::move(folders));
    DescribeMenuBarCommands(commands);
    double worstMs = 0;
    double totalMs = 0;
    size_t items = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        MenuBarContext context;
        context.state.viewKind = store::kViewMailFolder;
        context.state.currentListId = store::kFirstFolderListId + 1;
        context.state.listHasRows = true;
        context.state.selectedCount = 1;
        context.state.treeItemShown = [](int) { return true; };
        context.commands = &commands;
        context.folders = MenuFoldersOf(
            setup.table(), [](const std::string& path) { return common::DirectoryExists(path); });
        const MenuBarPopupState popup = BuildMenuBarPopup(position, context);
        benchmark::DoNotOptimize(popup.items.data());
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        worstMs = std::max(worstMs, elapsed.count() * 1000);
        totalMs += elapsed.count() * 1000;
        items = popup.items.size();
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["worst_ms"] = worstMs;
    // The mean decides: on a shared machine a single opening may wait for the processor.
    if (state.iterations() > 0 && totalMs / static_cast<double>(state.iterations()) >= kGoalMs)
        state.SkipWithError("a popup took 5 ms or more to build");
}
BENCHMARK(BM_MenuBarPopup)
    ->DenseRange(0, kMenuBarPopupCount - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
