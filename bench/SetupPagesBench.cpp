// The first show of each option page of the settings dialog: made and filled from the settings,
// as the dialog does when the page is first chosen. The goal is under 50 ms a page.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "common/AppSettings.h"
#include "settings/widgets/CAutoDel.h"
#include "settings/widgets/CBasic.h"
#include "settings/widgets/CBasic3.h"
#include "settings/widgets/CMailDet.h"
#include "settings/widgets/CSecurity.h"
#include "settings/widgets/CSetBackup.h"
#include "settings/widgets/CSetEditor.h"
#include "settings/widgets/CSetWebMail.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Kept to the end of the process: destroyed among the statics, it would outlive what it needs.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

using Make = std::function<settings::SetupPage*(common::AppSettings&, const std::filesystem::path&)>;

template <class Page> Make Maker() {
    return [](common::AppSettings& s, const std::filesystem::path& data) { return new Page(s, data); };
}

void FirstShow(benchmark::State& state, const Make& make) {
    App();
    common::AppSettings settings;
    const std::filesystem::path data = std::filesystem::temp_directory_path();
    common::SetDataFolderDefaults(settings, data);
    for (auto _ : state) {
        std::unique_ptr<settings::SetupPage> page(make(settings, data));
        page->Load();
        page->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(page.get());
    }
}

BENCHMARK_CAPTURE(FirstShow, CBasic, Maker<settings::CBasic>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstShow, CBasic3, Maker<settings::CBasic3>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstShow, CMailDet, Maker<settings::CMailDet>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstShow, CSetWebMail, Maker<settings::CSetWebMail>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstShow, CAutoDel, Maker<settings::CAutoDel>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstShow, CSecurity, Maker<settings::CSecurity>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstShow, CSetBackup, Maker<settings::CSetBackup>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstShow, CSetEditor, Maker<settings::CSetEditor>())->Unit(benchmark::kMillisecond);

} // namespace
