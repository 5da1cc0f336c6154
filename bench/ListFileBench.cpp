// Reading the lists back from their list files at start: 50 folders of 2,000 mails (made by
// scripts/make-window-folder.py, their list files written by velm-tool rebuild) loaded with
// LoadPaneListFile, against the floor of reading the same files and converting their bytes from
// CP932 to UTF-8 with iconv in this process. bench/listfiles-start.sh times the whole start.

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "common/DataFolder.h"
#include "common/SecretBox.h"
#include "common/SettingsFile.h"
#include "store/FolderTable.h"
#include "store/ListFileLoad.h"
#include "store/ListFilePaths.h"
#include "store/ListSet.h"
#include "store/StartLists.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 50;
constexpr int kRows = 2000;

fs::path MakeDataFolder() {
    const fs::path folder = fs::temp_directory_path() /
                            ("velm-listfile-bench-" + std::to_string(kFolders) + "x" + std::to_string(kRows));
    if (!fs::exists(folder / "done")) {
        fs::remove_all(folder);
        const std::string make = std::string("/usr/bin/python3 '") + VELM_MAKE_WINDOW_FOLDER +
                                 "' --folders " + std::to_string(kFolders) + " --rows " +
                                 std::to_string(kRows) + " '" + folder.string() + "' > /dev/null";
        const std::string rebuild =
            std::string("'") + VELM_TOOL + "' rebuild '" + folder.string() + "' > /dev/null";
        if (std::system(make.c_str()) != 0 || std::system(rebuild.c_str()) != 0)
            return {};
        std::ofstream(folder / "done") << "made\n";
    }
    return folder;
}

// The program's lists of a data folder as the start has them before the list files are read.
struct Store {
    explicit Store(const fs::path& folder) : secrets(folder) {
        common::SetDataFolderDefaults(settings, folder);
        common::LoadSettings(folder, settings, secrets);
        store::StorePaths& paths = lists.paths();
        paths.dataFolder = folder;
        paths.mailRoot = common::MailRoot(folder);
        store::InitListPanes(lists, settings.displayItems);
        store::FolderRebuildInput input;
        input.dataFolder = folder;
        input.mailRoot = paths.mailRoot;
        input.catalogue = &settings.displayItems;
        store::OutsideFolderSlots registered;
        store::RebuildFolderTable(lists.folders(), settings.accounts, input, registered);
    }
    std::vector<store::ListPane*> FolderPanes() {
        std::vector<store::ListPane*> panes;
        for (int i = 0; i < store::kFolderCount; ++i) {
            store::ListPane& pane = lists.folders().Entry(i);
            if (pane.inUse && !pane.folderPath.empty())
                panes.push_back(&pane);
        }
        return panes;
    }

    common::SecretBox secrets;
    common::AppSettings settings;
    store::ListSet lists;
};

void BM_LoadFolderListFiles(benchmark::State& state) {
    const fs::path folder = MakeDataFolder();
    if (folder.empty()) {
        state.SkipWithError("the data folder could not be made");
        return;
    }
    Store data(folder);
    const std::vector<store::ListPane*> panes = data.FolderPanes();
    long long rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (store::ListPane* pane : panes) {
            store::LoadPaneListFile(data.lists, *pane, data.settings.accounts, data.secrets);
            rows += pane->rows.Count();
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadFolderListFiles)->Unit(benchmark::kMillisecond);

// The floor: the same files read and their bytes converted by iconv, nothing else.
void BM_IconvFolderListFiles(benchmark::State& state) {
    const fs::path folder = MakeDataFolder();
    if (folder.empty()) {
        state.SkipWithError("the data folder could not be made");
        return;
    }
    Store data(folder);
    std::vector<fs::path> files;
    for (store::ListPane* pane : data.FolderPanes())
        files.push_back(store::PaneListFilePath(data.lists, *pane));
    iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string out;
    long long bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const fs::path& path : files) {
            std::ifstream in(path, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            out.resize(text.size() * 3 + 16);
            char* src = text.data();
            size_t srcLeft = text.size();
            char* dst = out.data();
            size_t dstLeft = out.size();
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            bytes += static_cast<long long>(text.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    iconv_close(cd);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_IconvFolderListFiles)->Unit(benchmark::kMillisecond);

} // namespace
