// The search's bounds that a whole-store timing (bench/search-vs-grep.sh) does not show:
//  - the memory of searching one 200 MB mail (a 200 MB text body, and a 200 MB attachment after
//    a short text) must stay near the longest line, not the mail: the peak resident size (VmHWM)
//    over the start is printed;
//  - the quick find over a 20,000-row list must answer in under 100 ms (a cell of the last row,
//    and no hit at all in a list whose rows have no file);
//  - the window's thread must never be blocked more than 50 ms by a search: what it does for the
//    search is to copy one list of 2,000 rows and to load one backup month of 2,000 mails.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProcessMemory.h"
#include "common/DisplayItems.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "store/MailSearch.h"
#include "store/QuickFind.h"
#include "store/SearchLists.h"

namespace {

namespace fs = std::filesystem;

struct BenchFolder {
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "velm-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~BenchFolder() { fs::remove_all(path); }
    fs::path path;
};

constexpr std::size_t kBigMailBytes = 200u * 1024 * 1024;

// A mail of about 200 MB written a line at a time: `attachment` puts a short text part first and
// a base64 attachment after it; otherwise the whole body is text. The word is on the last line.
fs::path WriteBigMail(const fs::path& folder, bool attachment) {
    const fs::path path = folder / (attachment ? "attached_00000000.eml" : "text_00000000.eml");
    std::ofstream out(path, std::ios::binary);
    if (attachment) {
        out << "Subject: big\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
               "Content-Type: text/plain\r\n\r\nsee the file\r\n--b\r\nContent-Type: "
               "application/octet-stream\r\n"
               "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
               "filename=\"big.bin\"\r\n\r\n";
        const std::string line = std::string(76, 'Q') + "\r\n";
        for (std::size_t written = 0; written < kBigMailBytes; written += line.size())
            out << line;
        out << "--b--\r\n";
    } else {
        out << "Subject: big\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
        const std::string line = "an ordinary line of a very long mail body, nothing to find here\r\n";
        for (std::size_t written = 0; written < kBigMailBytes; written += line.size())
            out << line;
        out << "the needle at the end\r\n";
    }
    return path;
}

void SearchBigMail(benchmark::State& state, bool attachment) {
    BenchFolder folder;
    const fs::path mail = WriteBigMail(folder.path, attachment);
    std::error_code ec;
    if (fs::file_size(mail, ec) < kBigMailBytes) {
        state.SkipWithError("the 200 MB mail could not be written (is the disk full?)");
        return;
    }
    const auto matcher = store::SearchMatcher::Make("needle", store::SearchMode::kContains, false);
    std::uint64_t start = 0, peak = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        bench::ResetPeak();
        start = bench::StatusBytes("VmRSS");
        hits = store::SearchMailFile(mail.string(), *matcher, nullptr, nullptr).size();
        peak = bench::StatusBytes("VmHWM");
    }
    state.counters["mail_MB"] = static_cast<double>(fs::file_size(mail)) / 1e6;
    state.counters["peak_over_start_MB"] = static_cast<double>(peak - start) / 1e6;
    state.counters["hits"] = static_cast<double>(hits);
}

void BM_Search200MBTextMail(benchmark::State& state) {
    SearchBigMail(state, false);
}
BENCHMARK(BM_Search200MBTextMail)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Search200MBAttachmentMail(benchmark::State& state) {
    SearchBigMail(state, true);
}
BENCHMARK(BM_Search200MBAttachmentMail)->Iterations(1)->Unit(benchmark::kMillisecond);

// A received list of `rows` rows as the window holds it, its files real mails in `folder`.
void FillMailList(store::ListPane& pane, const fs::path& folder, int rows, bool withFiles) {
    common::DisplayItemCatalogue catalogue;
    pane.InitForList(store::kFirstFolderListId, catalogue);
    pane.folderPath = folder.string();
    const int subject = pane.columns.ColumnOf(store::received::kSubject);
    for (int n = 0; n < rows; ++n) {
        const std::string name = std::to_string(100000 + n) + "_00000000.eml";
        if (withFiles) {
            std::ofstream(folder / name, std::ios::binary)
                << "From: a@example.jp\r\nTo: b@example.jp\r\nSubject: report " << n
                << "\r\n\r\nThe quarterly figures are attached.\r\nRegards\r\n";
        }
        store::ListRow row;
        row.ResizeCells(pane.columns.Count());
        row.SetCell(subject, "report " + std::to_string(n));
        row.SetCell(pane.columns.fileColumn, name);
        pane.rows.Append(std::move(row));
    }
}

void QuickFind(benchmark::State& state, const char* word, bool withFiles) {
    BenchFolder folder;
    store::ListPane pane;
    FillMailList(pane, folder.path, 20000, withFiles);
    const auto matcher = store::SearchMatcher::Make(word, store::SearchMode::kContains, false);
    const store::RowFileFn rowFile = [&](int row) {
        store::RowFile file;
        if (withFiles) {
            file.path = (folder.path / pane.rows.Cell(row, pane.columns.fileColumn)).string();
            file.kind = store::SearchFileKind::kMail;
        }
        return file;
    };
    int found = -1;
    for (auto _ : state) {
        const auto hit = store::QuickFindRows(pane, rowFile, *matcher, 0, false, {});
        found = hit ? hit->row : -1;
    }
    state.counters["row_found"] = found;
}

// The word in a cell of the last row; the rows have no files.
void BM_QuickFind20000RowsCells(benchmark::State& state) {
    QuickFind(state, "report 19999", false);
}
BENCHMARK(BM_QuickFind20000RowsCells)->Unit(benchmark::kMillisecond);

// The same with a mail behind every row: the files before the hit are searched too.
void BM_QuickFind20000RowsWithFiles(benchmark::State& state) {
    QuickFind(state, "report 19999", true);
}
BENCHMARK(BM_QuickFind20000RowsWithFiles)->Unit(benchmark::kMillisecond);

// What the window's thread does for the search: copy one folder's 2,000 rows.
void BM_WindowThreadCopiesA2000RowList(benchmark::State& state) {
    BenchFolder folder;
    store::ListSet lists;
    store::ListPane& pane = lists.folders().Entry(0);
    FillMailList(pane, folder.path, 2000, false);
    pane.inUse = true;
    pane.ordinal = 0;
    pane.displayName = "f01";
    const common::AccountTable accounts{};
    for (auto _ : state) {
        auto list = store::TakeSearchList(lists, accounts, {pane.listId, "受信リスト(f01)"});
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_WindowThreadCopiesA2000RowList)->Unit(benchmark::kMillisecond);

// ... and load one backup month of 2,000 mails into the backup list.
void BM_WindowThreadLoadsA2000MailBackupMonth(benchmark::State& state) {
    BenchFolder folder;
    store::ListPane scratch;
    const fs::path month = folder.path / "2024年/01月";
    fs::create_directories(month);
    FillMailList(scratch, month, 2000, true);
    store::ListSet lists;
    common::DisplayItemCatalogue catalogue;
    lists.FindList(store::kBackupListId)->InitForList(store::kBackupListId, catalogue);
    const common::AccountTable accounts{};
    const store::BackupMonthRef ref{month.string(), "2024年", "01月", 2024, 1};
    std::size_t rows = 0;
    for (auto _ : state) {
        auto list = store::LoadBackupMonthSnapshot(lists, accounts, ref);
        rows = list ? list->rows.size() : 0;
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_WindowThreadLoadsA2000MailBackupMonth)->Unit(benchmark::kMillisecond);

} // namespace
