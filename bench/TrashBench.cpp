// Deleting 10,000 mails of a folder to the trash, the way the delete command does it without its
// window (header read, move into the trash mirror under a free name, the file stamped, a sorted
// trash row added, the folder row removed), against `mv` of the same files into the same folder.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/DisplayItems.h"
#include "store/FolderListing.h"
#include "store/ListIds.h"
#include "store/MailRowBuilder.h"
#include "store/TrashPaths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kMails = 10000;

// Each call writes kMails files into the folder and returns their paths in creation order. The
// caller empties the root first, because a name already on disk would be overwritten rather than
// added.
std::vector<fs::path> MakeMails(const fs::path& folder) {
    fs::create_directories(folder);
    std::vector<fs::path> files;
    for (int n = 0; n < kMails; ++n) {
        char name[64];
        // The product is unsigned, so it wraps modulo 2^32. The multiplier is odd, so all 10,000
        // names differ. With n = 0 the name is sixteen zeros followed by "00_10000000.eml".
        std::snprintf(name, sizeof name, "%016x00_10000000.eml", n * 2654435761u);
        files.push_back(folder / name);
        std::ofstream out(files.back(), std::ios::binary);
        // The minute is not zero-padded, so n = 5 gives "10:5:00".
        out << "From: Sender " << n << " <s" << n << "@example.jp>\r\nTo: me@example.jp\r\nSubject: mail "
            << n << "\r\nDate: Mon, 1 Jan 2024 10:" << n % 60 << ":00 +0900\r\nMessage-ID: <" << n
            << "@example.jp>\r\n\r\n"
            << std::string(2000, 'x') << "\r\n";
    }
    return files;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DeleteToTrashAgainstMv(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / "velm-trash-bench";
    const fs::path mailRoot = root / "Mail";
    const fs::path box = mailRoot / "Recv/Box";
    common::DisplayItemCatalogue catalogue;
    for (auto _ : state) {
        // The earlier iteration's trash and mv target are cleared, so each iteration starts from
        // the same empty tree.
        fs::remove_all(root);
        std::vector<fs::path> files = MakeMails(box);
        store::ListPane folder, trash;
        folder.InitForList(store::kFirstFolderListId, catalogue);
        trash.InitForList(store::kTrashListId, catalogue);
        store::MailRowContext context;
        context.mailRoot = mailRoot;
        // Filling the folder pane happens before the clock starts, so only the deletion itself is
        // timed.
        for (const fs::path& file : files) {
            common::CMailHeader header;
            store::ReadMailFileHeader(file, header, false);
            store::AddMailRow(folder, header, false, context);
        }

        const auto start = std::chrono::steady_clock::now();
        // Rows are walked from the last to the first, so removing a row never shifts a row that
        // has not been visited yet.
        for (int row = folder.rows.Count() - 1; row >= 0; --row) {
            // The cell is joined to `box` to form the path, so it holds the file name relative to
            // that folder.
            const fs::path path = box / folder.rows.Cell(row, folder.columns.fileColumn);
            common::CMailHeader header;
            // An unreadable mail or a failed move is skipped and its row kept. The count check
            // after the loop then stops the benchmark.
            if (!store::ReadMailFileHeader(path, header, false))
                continue;
            const std::optional<fs::path> moved =
                store::MoveFileKeepingOthers(path, store::TrashPathOf(path, mailRoot)->parent_path());
            if (!moved)
                continue;
            // The header is pointed at the file's new place before its trash row is built.
            header.filePath = moved->string();
            store::TouchTrashEntry(*moved);
            store::AddMailRow(trash, header, true, context);
            folder.rows.Remove(row);
        }
        // Only this figure becomes the iteration time further down; mv's time appears as a counter
        // alone.
        const double ours = SecondsSince(start);
        if (trash.rows.Count() != kMails)
            state.SkipWithError("not every mail reached the trash");

        // The peer: the same files moved back and forth by mv, one process for all of them.
        fs::remove_all(root);
        // The files are made again because the first pass moved them all into the trash.
        files = MakeMails(box);
        fs::create_directories(mailRoot / "Dust/Box");
        // `-t` names the target folder first, so all 10,000 paths can follow it as one argument
        // list.
        std::vector<std::string> args = {"mv", "-t", (mailRoot / "Dust/Box").string()};
        for (const fs::path& file : files)
            args.push_back(file.string());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const auto peerStart = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int status = 0;
        // posix_spawnp searches PATH for "mv", and the clock runs until waitpid returns.
        if (posix_spawnp(&pid, "mv", nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) < 0)
            state.SkipWithError("mv did not run");
        const double peer = SecondsSince(peerStart);
        state.SetIterationTime(ours);
        state.counters["velm_s"] = ours;
        state.counters["mv_s"] = peer;
        // The ratio is above 1 when the delete path is slower, for example 2.0 s against 0.5 s
        // gives 4. A zero mv time reports 0 instead of dividing.
        state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    }
    // The last iteration's files are removed after the loop ends.
    fs::remove_all(root);
}

BENCHMARK(BM_DeleteToTrashAgainstMv)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
