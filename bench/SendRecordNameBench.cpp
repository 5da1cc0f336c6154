// Naming a new sent record in a "Send" folder that holds 50,000 records (and their item folders):
// claims one after another (the folder read once, then remembered), one scan of the folder alone,
// and the old way of probing name after name.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/SendRecordNames.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRecords = 50000;

// A folder of records "R000000.txt" ... with every tenth item folder beside its record.
const fs::path& SendFolder() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / ("velm-bench-send-" + std::to_string(::getpid()));
        fs::create_directories(path);
        for (int n = 0; n < kRecords; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "R%06d", n);
            std::ofstream(path / (std::string(name) + ".txt")) << "Reply: 1\r\n";
            if (n % 10 == 0)
                fs::create_directory(path / name);
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(SendFolder(), ec);
        });
        return path;
    }();
    return folder;
}

// Saves one after another, as a run of the program does: the first claim reads the folder once,
// the others find it as the last claim left it. Each claim adds a record (the folder grows from
// 50,000 by one record an iteration).
void BM_ClaimSentRecordName(benchmark::State& state) {
    const fs::path& folder = SendFolder();
    for (auto _ : state) {
        const std::string path = store::ClaimSendRecordPath(folder, "R");
        if (path.empty()) {
            state.SkipWithError("no name");
            break;
        }
    }
}
BENCHMARK(BM_ClaimSentRecordName)->Unit(benchmark::kMillisecond);

// The first save of a run, or one after the folder changed: one scan of the whole folder.
void BM_FirstFreeByOneScan(benchmark::State& state) {
    const fs::path& folder = SendFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(store::FirstFreeRecordNumber(folder, "R"));
}
BENCHMARK(BM_FirstFreeByOneScan)->Unit(benchmark::kMillisecond);

// The old way: one existence probe per record already there.
void BM_ProbeEachName(benchmark::State& state) {
    const fs::path& folder = SendFolder();
    for (auto _ : state) {
        int n = 0;
        for (;; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "R%06d.txt", n);
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(folder / name, ec)))
                break;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ProbeEachName)->Unit(benchmark::kMillisecond);

} // namespace
