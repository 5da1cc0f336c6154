// Reading the lists back from their list files at start: 50 folders of 2,000 mails (made by
// scripts/make-window-folder.py, their list files written by velm-tool rebuild) loaded with
// LoadPaneListFile, against the floor of reading the same files and converting their bytes from
// CP932 to UTF-8 with iconv in this process; and one folder of 5,000 rows whose texts CP932 holds
// against one whose rows all carry names and subjects it lacks (kept in UTF-8 in the extra cell).
// bench/listfiles-start.sh times the whole start.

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
#include "store/ListFileFormat.h"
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

// A folder list of 5,000 rows written once as the program writes it: every text CP932 holds, or
// every row with an emoji subject and an accented name.
struct ListFolder {
    explicit ListFolder(bool marked) {
        const fs::path folder = fs::temp_directory_path() / (marked ? "velm-listfile-bench-marked-5000"
                                                                    : "velm-listfile-bench-plain-5000");
        fs::create_directories(folder);
        store::InitListPanes(lists, catalogue);
        store::ListPane& entry = lists.folders().Entry(0);
        entry.inUse = true;
        entry.ordinal = 0;
        entry.folderPath = folder.string();
        entry.folderKind = store::kFolderUser;
        pane = &entry;
        if (fs::exists(folder / "list.txt"))
            return;
        std::string bytes;
        for (int i = 0; i < 5000; ++i) {
            std::vector<std::string> cells(static_cast<size_t>(entry.columns.Count()));
            cells[3] = "10:00 05/06/2024";
            cells[4] = "sender" + std::to_string(i) + "@example.jp";
            cells[5] = marked ? "Jürgen Müller" : "山田 太郎";
            cells[6] = (marked ? "請求書のご案内 😀 " : "請求書のご案内 ") + std::to_string(i);
            cells[7] = "2048";
            cells[static_cast<size_t>(entry.columns.fileColumn)] =
                "mail" + std::to_string(i) + "_00000000.eml";
            cells[static_cast<size_t>(entry.columns.flagColumn)] = "0";
            entry.rows.Append(store::ListRow{std::move(cells), 5});
        }
        for (int row = 0; row < entry.rows.Count(); ++row)
            bytes += store::FormatListFileLine(entry, row, false);
        std::ofstream(folder / "list.txt", std::ios::binary) << bytes;
    }
    common::DisplayItemCatalogue catalogue;
    store::ListSet lists;
    store::ListPane* pane = nullptr;
};

void BM_LoadListFileOf5000Rows(benchmark::State& state) {
    ListFolder folder(state.range(0) != 0);
    const common::AccountTable accounts;
    const common::SecretBox box(fs::temp_directory_path());
    for (auto _ : state)
        store::LoadPaneListFile(folder.lists, *folder.pane, accounts, box);
    state.SetLabel(state.range(0) ? "marked rows" : "plain CP932 rows");
    state.counters["rows"] = folder.pane->rows.Count();
}
BENCHMARK(BM_LoadListFileOf5000Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
