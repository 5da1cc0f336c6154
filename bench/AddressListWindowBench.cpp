// The address-list window over an address book of 20,000 entries and 500 group lists: opening it
// from the main window's address list until it is painted, and each key of a typing burst until
// the narrowed list is painted. Peer in the same run: `khard list` printing the same 20,000
// entries from UTF-8 vCards (ratio khard / window reported as khard_x).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AddressBookCorpus.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "addressbook/widgets/CToumeiMeibo.h"
#include "frame/widgets/MainWindow.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"

namespace {

namespace fs = std::filesystem;

using bench::BookPersonName;
using bench::kBookDefaults;
using bench::kBookEntries;
using bench::kBookGroups;
const char* const kKeys[] = {"t", "ta", "tan", "tanaka1", "y", "ya", "s", "z"};

// The data folder with its book, made once per machine in the temporary folder.
const fs::path& DataFolder() {
    static const fs::path folder = [] {
        const fs::path data = fs::temp_directory_path() / "velm-bench-address-window";
        const fs::path book = data / "Mail" / "Group";
        if (fs::exists(book / "done")) // a book made by an earlier run
            return data;
        fs::remove_all(data);
        fs::create_directories(book);
        bench::WriteBenchAddressBook(book);
        std::ofstream(book / "done") << "";
        return data;
    }();
    return folder;
}

// The same 20,000 people as UTF-8 vCards in a khard address book; its configuration file.
fs::path KhardConfig() {
    const fs::path top = fs::temp_directory_path() / "velm-bench-khard";
    const fs::path cards = top / "cards";
    const fs::path config = top / "khard.conf";
    if (fs::exists(top / "done"))
        return config;
    fs::remove_all(top);
    fs::create_directories(cards);
    for (int i = 0; i < kBookEntries; ++i)
        std::ofstream(cards / ("c" + std::to_string(i) + ".vcf"))
            << "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:velm-" << i << "\r\nN:" << BookPersonName(i)
            << ";太郎;;;\r\nFN:" << BookPersonName(i) << " 太郎\r\nNICKNAME:" << BookPersonName(i)
            << " 太郎\r\nEMAIL;TYPE=INTERNET:" << BookPersonName(i) << "@example.jp\r\nEND:VCARD\r\n";
    std::ofstream(config) << "[addressbooks]\n[[bench]]\npath = " << cards.string()
                          << "\n[general]\neditor = /bin/true\nmerge_editor = /bin/true\n";
    std::ofstream(top / "done") << "";
    return config;
}

double SecondsOf(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

// The main window of the data folder, once per run.
frame::MainWindow& Main() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static std::unique_ptr<frame::MainWindow> main = [] {
        frame::StartOptions options;
        options.dataFolder = DataFolder();
        auto made = frame::MakeMainWindow(options);
        made->OnInitDialog(); // reads the address list from the book
        return made;
    }();
    return *main;
}

void BM_OpenAddressListWindow(benchmark::State& state) {
    frame::MainWindow& main = Main();
    const int rows = main.FindList(store::kAddressListId)->rows.Count();
    if (rows != kBookEntries + kBookGroups) {
        state.SkipWithError("the address list does not hold the whole book");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        addressbook::CToumeiMeibo window(main.run(), main);
        window.show();
        window.repaint();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(window.addressPane().rows.Count());
    }
    state.counters["rows"] = rows;
    if (!fs::exists("/usr/bin/khard")) {
        state.SetLabel("khard is not installed: no peer");
        return;
    }
    const double khard = SecondsOf("/usr/bin/khard -c " + KhardConfig().string() + " list > /dev/null");
    state.counters["khard_s"] = khard;
    if (khard > 0 && seconds > 0)
        state.counters["khard_x"] = khard / (seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_OpenAddressListWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// One key of a burst (the keys before it typed first), until the narrowed list is painted.
void BM_TypeAheadKey(benchmark::State& state) {
    frame::MainWindow& main = Main();
    addressbook::CToumeiMeibo window(main.run(), main);
    window.show();
    const std::string typed = kKeys[state.range(0)];
    for (auto _ : state) {
        window.ApplyTypeAheadFilter(typed);
        window.addressList()->repaint();
    }
    state.counters["rows"] = window.addressPane().rows.Count();
    state.SetLabel(typed);
}
BENCHMARK(BM_TypeAheadKey)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

} // namespace
