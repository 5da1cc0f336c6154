// The mail list's order: sorting 100,000 rows on the sent-date column (goal: under 100 ms), and
// placing one new row into a sorted list of 1,000 to 50,000 rows (the comparisons it takes must
// grow as log n). The whole listing of a folder against mblaze's mscan is bench/list-vs-mscan.sh.
//
// A run that misses its goal is reported as an error.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "common/DisplayItems.h"
#include "common/MailRecords.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/MailRowBuilder.h"
#include "store/RowCompare.h"

namespace {

using namespace store;

constexpr double kSortGoalMs = 100.0;

// A mail of a random date (2005-2024), sender, subject and size.
common::CMailHeader RandomHeader(std::mt19937& random, int number) {
    std::uniform_int_distribution<int> year(2005, 2024), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
    char date[32];
    std::snprintf(date, sizeof date, "%02d:%02d %02d/%02d/%04d", hour(random), minute(random), month(random),
                  day(random), year(random));
    common::CMailHeader header;
    header.date = date;
    header.receivedDate = date;
    header.fromAddress = "user" + std::to_string(random() % 1000) + "@example.co.jp";
    header.fromName = "山田 太郎";
    header.subject = "Re: 会議のお知らせ " + std::to_string(number);
    header.size = static_cast<int64_t>(random() % 200000);
    header.flags = random() % 2;
    header.filePath = "/mail/Recv/acc/" + std::to_string(number) + "_00000000.eml";
    return header;
}

// A folder list of the default catalogue holding `count` rows in random order, sorted by its
// sent-date column ascending.
ListPane MakePane(int count, unsigned seed) {
    common::DisplayItemCatalogue catalogue;
    ListPane pane;
    pane.InitForList(kFirstFolderListId, catalogue);
    pane.settings.sortColumn = pane.columns.ColumnOf(received::kSentDate);
    pane.settings.sortDirection = 1;
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        common::CMailHeader header = RandomHeader(random, i);
        pane.rows.Append(TakeMailRow(pane, std::move(header), {}));
    }
    return pane;
}

void BM_SortRowsByDate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const ListPane unsorted = MakePane(count, 20240611);
    ListPane pane = unsorted;
    double worstMs = 0;
    for (auto _ : state) {
        pane.rows = unsorted.rows; // the folder's order again, outside the timing
        const auto start = std::chrono::steady_clock::now();
        SortRows(pane, pane.sortColumn(), true);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        worstMs = std::max(worstMs, elapsed.count() * 1000);
    }
    state.counters["worst_ms"] = worstMs;
    if (worstMs >= kSortGoalMs)
        state.SkipWithError("sorting took 100 ms or more");
}
BENCHMARK(BM_SortRowsByDate)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SortedInsert(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ListPane pane = MakePane(count, 7);
    SortRows(pane, pane.sortColumn(), true);
    std::mt19937 random(11);
    long long keysMade = 0;
    long long inserts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        common::CMailHeader header = RandomHeader(random, count + 1);
        ListRow row = BuildMailRow(pane, header, {});
        state.ResumeTiming();
        int keys = 0;
        const int position = FindSortedInsertPos(pane, row, &keys);
        pane.rows.Insert(position, std::move(row));
        state.PauseTiming();
        pane.rows.Remove(position); // the list keeps its size
        state.ResumeTiming();
        keysMade += keys;
        ++inserts;
    }
    const double perInsert = inserts ? static_cast<double>(keysMade) / static_cast<double>(inserts) : 0;
    const double log2n = std::log2(static_cast<double>(count));
    state.counters["comparisons"] = perInsert;
    state.counters["log2_n"] = log2n;
    // A binary search makes at most floor(log2 n) + 1 comparisons.
    if (perInsert > std::floor(log2n) + 1)
        state.SkipWithError("more comparisons than a binary search makes");
}
BENCHMARK(BM_SortedInsert)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace
