// Encoding a 20 MB Japanese CP932 body to ISO-2022-JP (half-width katakana widened), timed against
// `nkf -j -S` on the same bytes in the same run; prints how many times faster the encoder is.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/BodyEncoding.h"

extern char** environ;

namespace {

const char* const kNkf = "/usr/bin/nkf";
constexpr size_t kTextBytes = 20u * 1024 * 1024;

// A fixed pseudo-random sequence, so every run times the same text.
struct Random {
    uint32_t state = 12345;
    uint32_t next(uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    }
};

void appendCode(std::string& text, unsigned code) {
    text += static_cast<char>(code >> 8);
    text += static_cast<char>(code & 0xFF);
}

// Lines of 20 to 40 Shift-JIS bytes' worth of words: kanji (JIS level 1), hiragana, full-width and
// half-width katakana (some with voiced marks), ASCII words; CR-LF line ends and blank lines.
std::string makeJapaneseText() {
    Random random;
    std::string text;
    text.reserve(kTextBytes + 256);
    while (text.size() < kTextBytes) {
        size_t lineEnd = text.size() + 20 + random.next(40);
        while (text.size() < lineEnd) {
            uint32_t kind = random.next(100);
            uint32_t length = 1 + random.next(6);
            for (uint32_t i = 0; i < length; ++i) {
                if (kind < 40) { // kanji 0x889F-0x9872
                    unsigned lead = 0x88 + random.next(0x98 - 0x88);
                    unsigned trail = 0x40 + random.next(0xFC - 0x40 + 1);
                    appendCode(text, lead << 8 | (trail == 0x7F ? 0x80 : trail));
                } else if (kind < 70) { // hiragana
                    appendCode(text, 0x829F + random.next(0x82F1 - 0x829F + 1));
                } else if (kind < 80) { // katakana
                    unsigned code = 0x8340 + random.next(0x8396 - 0x8340 + 1);
                    appendCode(text, code == 0x837F ? 0x8380 : code);
                } else if (kind < 88) { // half-width katakana, now and then with a voiced mark
                    text += static_cast<char>(0xA6 + random.next(0xDD - 0xA6 + 1));
                    if (random.next(5) == 0)
                        text += '\xDE';
                } else if (kind < 98) {
                    text += static_cast<char>('a' + random.next(26));
                } else {
                    text += "\x81\x42 "; // 。 and a blank
                }
            }
        }
        text += "\r\n";
        if (random.next(10) == 0)
            text += "\r\n";
    }
    return text;
}

struct BenchInput {
    BenchInput() : text(makeJapaneseText()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velm-jisbench-XXXXXX").string();
        int fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            ::close(fd);
        path = pattern;
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    ~BenchInput() { std::filesystem::remove(path); }
    std::string text;
    std::filesystem::path path;
};

const BenchInput& input() {
    static const BenchInput shared;
    return shared;
}

void BM_EncodeBodyToJis(benchmark::State& state) {
    const std::string& text = input().text;
    for (auto _ : state) {
        std::string body = common::EncodeBodyToJis(text, false, 0, true);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EncodeBodyToJis)->Unit(benchmark::kMillisecond)->UseRealTime();

// For information: the same body wrapped at 72 bytes first.
void BM_EncodeBodyToJisWrapped(benchmark::State& state) {
    const std::string& text = input().text;
    for (auto _ : state) {
        std::string body = common::EncodeBodyToJis(text, true, 72, true);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EncodeBodyToJisWrapped)->Unit(benchmark::kMillisecond)->UseRealTime();

// nkf reading the file and writing to /dev/null, so its time holds no pipe for the output.
void BM_Nkf(benchmark::State& state) {
    if (::access(kNkf, X_OK) != 0) {
        state.SkipWithError("nkf is not installed");
        return;
    }
    std::string file = input().path.string();
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {kNkf, "-j", "-S", file};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, kNkf, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("nkf failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input().text.size()));
}
BENCHMARK(BM_Nkf)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints as usual and keeps each benchmark's real time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    double time(const std::string& name) const {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("input: %zu bytes of CP932 text\n", input().text.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = reporter.time("BM_EncodeBodyToJis/real_time");
    double nkf = reporter.time("BM_Nkf/real_time");
    if (ours > 0 && nkf > 0)
        std::printf("EncodeBodyToJis %.1f ms, nkf -j -S %.1f ms: the encoder is %.2f times as fast as nkf\n",
                    ours, nkf, nkf / ours);
    benchmark::Shutdown();
    return 0;
}
