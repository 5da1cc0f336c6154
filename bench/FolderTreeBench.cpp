// The folder tree over 50 folders of 2,000 mails each: refreshing its counts and folder images
// after one mail was read (goal: under 5 ms, counted from the lists' own counters, no row
// read), and a full rebuild of the tree, backup folder scan included.
//
// A run that misses its goal is reported as an error.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "common/DisplayItems.h"
#include "common/MailRecords.h"
#include "store/FolderTreeBuild.h"
#include "store/FolderTreeCounts.h"
#include "store/ListIds.h"
#include "store/MailRowBuilder.h"

namespace {

using namespace store;
namespace fs = std::filesystem;

constexpr int kFolders = 50;
constexpr int kRowsPerFolder = 2000;
constexpr int kAccounts = 3;
constexpr double kRefreshGoalMs = 5.0;

// A received mail of a random date, sender and subject; every fourth one read.
common::CMailHeader RandomHeader(std::mt19937& random, int number) {
    static const char* const kSubjects[] = {"Re: 会議のお知らせ", "【重要】請求書送付のご案内",
                                            "Fwd: 見積もり依頼", "週報 (第23週)", "Your order has shipped"};
    std::uniform_int_distribution<int> year(2015, 2024), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
    char date[32];
    std::snprintf(date, sizeof date, "%02d:%02d %02d/%02d/%04d", hour(random), minute(random), month(random),
                  day(random), year(random));
    common::CMailHeader header;
    header.date = date;
    header.receivedDate = date;
    header.fromAddress = "user" + std::to_string(random() % 1000) + "@example.co.jp";
    header.fromName = "山田 太郎";
    header.subject = std::string(kSubjects[random() % 5]) + " " + std::to_string(number);
    header.size = static_cast<int64_t>(random() % 200000);
    header.flags = number % 4 == 0 ? 1 : 0;
    header.filePath =
        "/mail/Recv/f/" + std::to_string(number) + "_" + (header.flags ? "1" : "0") + "0000000.eml";
    return header;
}

// Three accounts' receive folders and 47 user folders, each of 2,000 mails, every row of the
// tree shown; a backup folder of three years of twelve months with a few mails each.
class TreeSetup {
public:
    TreeSetup() {
        std::mt19937 random(20261215);
        for (int n = 0; n < kFolders; ++n) {
            ListPane& pane = m_lists.folders().Entry(n);
            pane.InitForList(kFirstFolderListId + n, m_catalogue);
            pane.inUse = true;
            pane.ordinal = n;
            pane.folderKind = n < kAccounts ? kFolderAccountReceive : kFolderUser;
            pane.accountIndex = n < kAccounts ? static_cast<uint8_t>(n) : kNoAccount;
            pane.displayName = n < kAccounts ? "account" + std::to_string(n) : "Folder" + std::to_string(n);
            pane.collapsed = false;
            std::vector<ListRow> rows;
            for (int i = 0; i < kRowsPerFolder; ++i)
                rows.push_back(TakeMailRow(pane, RandomHeader(random, n * kRowsPerFolder + i), {}));
            pane.rows.AppendAll(std::move(rows));
        }
        for (int n = 0; n < kAccounts; ++n)
            m_accounts[static_cast<size_t>(n)].identName = "account" + std::to_string(n);
        m_backup = fs::temp_directory_path() / ("velm-tree-bench-" + std::to_string(::getpid()));
        for (int year = 2022; year <= 2024; ++year)
            for (int month = 1; month <= 12; ++month) {
                char name[16];
                std::snprintf(name, sizeof name, "%02d月", month);
                const fs::path folder = m_backup / (std::to_string(year) + "年") / name;
                fs::create_directories(folder);
                for (int mail = 0; mail < 20; ++mail)
                    std::ofstream(folder / (std::to_string(mail) + "_00000000.eml"))
                        << "Subject: backup\r\n\r\n";
            }
        m_lists.paths().backupFolder = m_backup.string();
    }
    ~TreeSetup() {
        std::error_code error;
        fs::remove_all(m_backup, error);
    }

    FolderTreeBuilt Build(TreeItemStore& tree) {
        FolderTreeSource source(m_catalogue, m_lists, m_accounts);
        source.webTabs = {{"ホーム", {}}, {"Web mail", {}}};
        return BuildFolderTree(tree, source);
    }

    ListSet& lists() { return m_lists; }
    const common::AccountTable& accounts() const { return m_accounts; }

private:
    common::DisplayItemCatalogue m_catalogue;
    common::AccountTable m_accounts;
    ListSet m_lists;
    fs::path m_backup;
};

void BM_RefreshTreeCounts(benchmark::State& state) {
    TreeSetup setup;
    TreeItemStore tree;
    setup.Build(tree);
    RefreshTreeCounts(tree, setup.lists(), setup.accounts(), -1); // the counters are made once
    std::mt19937 random(3);
    double worstMs = 0;
    for (auto _ : state) {
        // One mail of a random folder changes its read state, as marking it read does.
        ListPane& pane = setup.lists().folders().Entry(static_cast<int>(random() % kFolders));
        const int row = static_cast<int>(random() % kRowsPerFolder);
        const bool read = pane.rows.Cell(row, pane.columns.flagColumn) == "1";
        pane.rows.SetCell(row, pane.columns.flagColumn, read ? "0" : "1");
        const auto start = std::chrono::steady_clock::now();
        RefreshTreeCounts(tree, setup.lists(), setup.accounts(), -1);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        worstMs = std::max(worstMs, elapsed.count() * 1000);
    }
    state.counters["rows"] = tree.RowCount();
    state.counters["worst_ms"] = worstMs;
    if (worstMs >= kRefreshGoalMs)
        state.SkipWithError("refreshing the tree's counts took 5 ms or more");
}
BENCHMARK(BM_RefreshTreeCounts)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BuildFolderTree(benchmark::State& state) {
    TreeSetup setup;
    TreeItemStore tree;
    for (auto _ : state) {
        const FolderTreeBuilt built = setup.Build(tree);
        benchmark::DoNotOptimize(built);
    }
    state.counters["items"] = tree.ItemCount();
}
BENCHMARK(BM_BuildFolderTree)->Unit(benchmark::kMicrosecond);

} // namespace
