// Loading and saving the settings files with all 50 accounts in use.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "common/AppSettings.h"
#include "common/SecretBox.h"
#include "common/SettingsFile.h"

namespace {

// Makes a temporary data folder and saves one settings set into it, with every one of the
// kAccountCount accounts filled and 30 spam keywords. Each benchmark then loads a full file. The
// destructor removes the folder.
struct BenchFolder {
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velm-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
        common::AppSettings settings;
        // Every account gets distinct names, servers, passwords and ports, so no slot is left at
        // its defaults.
        for (int i = 0; i < common::kAccountCount; ++i) {
            common::CMailAccount& a = settings.accounts[i];
            a.identName = "アカウント" + std::to_string(i);
            a.popServer = "pop" + std::to_string(i) + ".example.jp";
            a.smtpServer = "smtp" + std::to_string(i) + ".example.jp";
            a.popAccount = "user" + std::to_string(i);
            a.popPassword = "password " + std::to_string(i);
            a.smtpPassword = "smtp password " + std::to_string(i);
            a.senderName = "送信者 " + std::to_string(i);
            a.senderAddress = "user" + std::to_string(i) + "@example.jp";
            a.popPort = 995;
            a.smtpPort = 465;
        }
        // Only the first 30 keyword slots are filled.
        for (int i = 0; i < 30; ++i)
            settings.spamRules.keywords[i] = "迷惑キーワード" + std::to_string(i);
        // The same folder's SecretBox is built again by each benchmark for loading.
        common::SecretBox secrets(path);
        common::SaveSettings(path, settings, secrets, true, "bench.example");
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

void BM_LoadSettings(benchmark::State& state) {
    BenchFolder folder;
    common::SecretBox secrets(folder.path);
    for (auto _ : state) {
        // A fresh AppSettings each iteration keeps one load's values from carrying into the next.
        common::AppSettings settings;
        benchmark::DoNotOptimize(common::LoadSettings(folder.path, settings, secrets));
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

void BM_LoadAndSaveSettings(benchmark::State& state) {
    BenchFolder folder;
    common::SecretBox secrets(folder.path);
    for (auto _ : state) {
        common::AppSettings settings;
        common::LoadSettings(folder.path, settings, secrets);
        // Saves with the same arguments BenchFolder used, so each iteration rewrites the files
        // from what it just loaded.
        benchmark::DoNotOptimize(common::SaveSettings(folder.path, settings, secrets, true, "bench.example"));
    }
}
BENCHMARK(BM_LoadAndSaveSettings)->Unit(benchmark::kMillisecond);

} // namespace
