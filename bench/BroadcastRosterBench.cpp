// A broadcast roster of 20,000 rows (name, address; CP932 CSV) read into rows, duplicates dropped,
// and its send box written back through a replacing write. The peer, timed in the same run on the
// same file: python3's csv module reading it with a set of the addresses seen.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addressbook/BroadcastRoster.h"
#include "addressbook/BroadcastRosterFiles.h"
#include "platform/Codepage.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 20000;

// Builds the whole roster as UTF-8 and converts it to CP932 in one call; each row's index makes
// its address distinct, so dropping duplicates should leave all 20,000 rows. Binary mode keeps the
// CRLF line ends as written.
fs::path WriteRoster(const fs::path& folder) {
    std::string utf8;
    for (int i = 0; i < kRows; ++i)
        utf8 += "山田 太郎" + std::to_string(i) + ",member" + std::to_string(i) + "@example.jp\r\n";
    const fs::path path = folder / "roster.csv";
    std::ofstream(path, std::ios::binary) << platform::Utf8ToCp932(utf8);
    return path;
}

// The peer's mean seconds over 20 reads (the interpreter's start left out); -1 on failure.
double PythonCsvSeconds(const fs::path& roster) {
    // The script sits in the roster's folder, so removing that folder at the end also removes it.
    const fs::path script = roster.parent_path() / "csv_peer.py";
    std::ofstream(script) << "import csv, sys, time\n"
                             "total = 0\n"
                             "for _ in range(20):\n"
                             "    start = time.perf_counter()\n"
                             "    seen, rows = set(), []\n"
                             "    with open(sys.argv[1], encoding='cp932', newline='') as f:\n"
                             "        for name, address in csv.reader(f):\n"
                             "            if address not in seen:\n"
                             "                seen.add(address); rows.append((address, name))\n"
                             "    total += time.perf_counter() - start\n"
                             "print(total / 20)\n";
    const std::string command = "/usr/bin/python3 " + script.string() + " " + roster.string();
    // The script prints one number, its mean, which is read from the pipe; no number or a nonzero
    // exit status gives -1.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1)
        seconds = -1;
    return ::pclose(pipe) == 0 ? seconds : -1;
}

void BM_LoadRoster20000(benchmark::State& state) {
    // A fresh folder for each run, so nothing left by an earlier run is read.
    const fs::path folder = fs::temp_directory_path() / "velm-bench-roster";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path roster = WriteRoster(folder);
    double seconds = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        // Timed apart from the benchmark's own clock so the mean can be set against the peer's.
        const auto start = std::chrono::steady_clock::now();
        rows = addressbook::LoadRosterText(roster, addressbook::kRosterSeparator, false).size();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Only the last iteration's count is checked, after the loop.
    if (rows != static_cast<std::size_t>(kRows))
        state.SkipWithError("the roster did not read whole");
    // For example, 20 iterations taking 0.4 s in all give 0.02 s.
    const double ours = seconds / static_cast<double>(state.iterations());
    // With a peer of 0.06 s this gives python_csv_ms 60 and ratio_python 3. A failed peer's -1
    // makes both counters negative.
    const double peer = PythonCsvSeconds(roster);
    state.counters["python_csv_ms"] = peer * 1000;
    state.counters["ratio_python"] = peer / ours; // above 1: faster than the peer
    fs::remove_all(folder);
}
BENCHMARK(BM_LoadRoster20000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SaveSendBox20000(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "velm-bench-sendbox";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Loaded once, outside the loop, so only the save is timed.
    const std::vector<addressbook::BroadcastRow> rows =
        addressbook::LoadRosterText(WriteRoster(folder), addressbook::kRosterSeparator, false);
    for (auto _ : state)
        if (!addressbook::SaveSendBox(folder / "roster.sdh", rows))
            state.SkipWithError("the send box was not written");
    fs::remove_all(folder);
}
BENCHMARK(BM_SaveSendBox20000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
