// Naming a new sent record in a "Send" folder that holds 50,000 records (and their item folders):
// one scan of the folder and an exclusive create, against the old way of probing name after name.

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

void BM_ClaimSentRecordName(benchmark::State& state) {
    const fs::path& folder = SendFolder();
    for (auto _ : state) {
        const std::string path = store::ClaimSendRecordPath(folder, "R");
        if (path.empty()) {
            state.SkipWithError("no name");
            break;
        }
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClaimSentRecordName)->Unit(benchmark::kMillisecond);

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
