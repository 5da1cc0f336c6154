// Marking every mail of a folder of 10,000 unread mails read (command 7031: each file renamed
// with its read digit), against mblaze's `mflag -S` over the same mails as a Maildir (each file
// renamed with the seen flag). Between runs both are put back to unread outside the timing.
// The mblaze side reads the names from `mlist`, the way it walks a whole Maildir.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/MainWindowMaker.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/NavigationController.h"
#include "store/CurrentFolder.h"
#include "store/ListIds.h"
#include "store/widgets/MarksController.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMails = 10000;

std::string MailText(int n) {
    return "From: sender" + std::to_string(n % 97) + "@example.jp\r\nTo: me@example.jp\r\nSubject: mail " +
           std::to_string(n) + "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0900\r\nMessage-ID: <" +
           std::to_string(n) + "@example.jp>\r\n\r\nbody of mail " + std::to_string(n) + "\r\n";
}

// The data folder with one folder "Bench" of unread mails, and a Maildir of the same mails.
fs::path MakeFolders() {
    const fs::path root = fs::temp_directory_path() / "velm-markread-bench";
    if (fs::exists(root / "ready"))
        return root;
    fs::remove_all(root);
    const fs::path box = root / "data/Mail/Recv/Bench";
    fs::create_directories(box);
    for (const char* sub : {"cur", "new", "tmp"})
        fs::create_directories(root / "maildir" / sub);
    for (int n = 0; n < kMails; ++n) {
        const std::string text = MailText(n);
        char name[64];
        std::snprintf(name, sizeof name, "m%06d_00000000.eml", n);
        std::ofstream(box / name, std::ios::binary) << text;
        std::snprintf(name, sizeof name, "1700000000.M%dP1.bench:2,", n);
        std::ofstream(root / "maildir/cur" / name, std::ios::binary) << text;
    }
    std::ofstream(root / "ready") << "";
    return root;
}

// Seconds per run of each side, for the ratio printed by the second.
double g_ownSeconds = 0;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Run(const std::string& command) {
    return std::system(command.c_str());
}

void BM_MarkAllRead(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    const fs::path root = MakeFolders();
    frame::StartOptions options;
    options.dataFolder = root / "data";
    auto main = app::MakeMainWindow(options);
    main->OnInitDialog();
    const store::ListPane* folder =
        main->run().lists.folders().FindFolderByPath((root / "data/Mail/Recv/Bench").string());
    if (!folder || folder->rows.Count() != kMails) {
        state.SkipWithError("the folder was not listed");
        return;
    }
    store::SelectCurrentFolder(main->run().lists, main->run().view, folder->listId);
    main->SwitchToList(mainwnd::kViewMailFolder, true, false);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        main->areas().navigation.OnSelectAll();
        main->areas().marks.OnMarkUnread();
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        main->areas().marks.OnMarkAllRead();
        total += Seconds(begin);
    }
    g_ownSeconds = total / static_cast<double>(state.iterations());
    state.counters["mails"] = kMails;
    main->OnCancel();
}
BENCHMARK(BM_MarkAllRead)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MflagSeen(benchmark::State& state) {
    if (Run("command -v mflag >/dev/null && command -v mlist >/dev/null") != 0) {
        state.SkipWithError("mblaze is not installed");
        return;
    }
    const fs::path maildir = MakeFolders() / "maildir";
    const std::string list = "mlist '" + maildir.string() + "' | ";
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Run(list + "mflag -s > /dev/null");
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        if (Run(list + "mflag -S > /dev/null") != 0) {
            state.SkipWithError("mflag failed");
            return;
        }
        total += Seconds(begin);
    }
    state.counters["mails"] = kMails;
    // How many times faster the window marks the folder read than mflag marks the Maildir seen.
    if (g_ownSeconds > 0)
        state.counters["mflag_over_own"] = total / static_cast<double>(state.iterations()) / g_ownSeconds;
}
BENCHMARK(BM_MflagSeen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
