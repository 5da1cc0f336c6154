// The main window switching between two folders of 20,000 mails each: a click on the other
// folder's tree row until its list is painted. The data folder is made once by
// scripts/make-window-folder.py (ROWS changes the size).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainWindowMaker.h"
#include "mainwnd/widgets/CMain.h"
#include "store/FolderTreeRows.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/FolderTreeController.h"

namespace {

// The folder name carries the row count, so a folder made once is reused by later runs of the same
// size. IniFile.txt is taken as proof that it is complete.
std::filesystem::path MakeDataFolder(int rows) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("velm-window-bench-" + std::to_string(rows));
    if (!std::filesystem::exists(folder / "IniFile.txt")) {
        // A partial folder from an earlier failed run is cleared before the script runs again.
        std::filesystem::remove_all(folder);
        const std::string command = std::string("/usr/bin/python3 '") + VELM_MAKE_WINDOW_FOLDER +
                                    "' --folders 2 --rows " + std::to_string(rows) + " '" + folder.string() +
                                    "' > /dev/null";
        // A nonzero exit returns an empty path, which the benchmark treats as failure.
        if (std::system(command.c_str()) != 0)
            return {};
    }
    return folder;
}

void BM_SwitchBetweenTwoLargeFolders(benchmark::State& state) {
    // These are static because QApplication keeps a reference to argc and argv for its whole life.
    // The single static app also survives any later call of this function.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // The offscreen platform is set before the application exists, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);

    const int rows = static_cast<int>(state.range(0));
    const std::filesystem::path data = MakeDataFolder(rows);
    if (data.empty()) {
        state.SkipWithError("the data folder could not be made");
        return;
    }
    frame::StartOptions options;
    options.dataFolder = data;
    auto main = app::MakeMainWindow(options);
    main->OnInitDialog();
    main->show();
    // Pending start-up events run before timing, so the first click is not charged for the
    // window's first layout.
    QApplication::processEvents();

    const auto& folders = main->run().lists.folders();
    // Ordinals 0 and 1 are the two folders the script makes with --folders 2.
    const int first = folders.FindFolderByOrdinal(0)->listId;
    const int second = folders.FindFolderByOrdinal(1)->listId;
    const store::TreeItemStore& tree = main->folderTree()->tree();
    int target = second;
    for (auto _ : state) {
        main->areas().tree.OnOpenTreeFolder(store::FindTreeRow(tree, target));
        // A synchronous repaint puts the list's painting inside the timed click.
        main->ListControl(target)->repaint();
        target = target == first ? second : first;
    }
    state.counters["rows"] = main->FindList(first)->rows.Count();
    // The window is closed while the static application still exists.
    main->OnCancel();
}
BENCHMARK(BM_SwitchBetweenTwoLargeFolders)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
