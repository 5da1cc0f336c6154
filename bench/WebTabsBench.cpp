// The web-mail tabs. Start: the main window's start with 30 tab entries in "whist.txt" and the
// web-mail view not shown, against the start with none, in one run (goal: within 1.05 times: the
// tabs make no browser until one is shown). Switch: going between two tabs whose pages are loaded
// until the other page is the shown one (goal: under 50 ms). Memory: what each loaded tab adds to
// the process (its renderer is a process of its own and is not counted here).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "app/MainWindowMaker.h"
#include "app/WindowControllers.h"
#include "frame/UserPrompts.h"
#include "mainwnd/widgets/CMain.h"
#include "reading/widgets/ReadingService.h"
#include "reading/widgets/WebTabStrip.h"
#include "reading/widgets/WebTabView.h"

#include "AgreeingPrompts.h"
#include "BenchApplication.h"
#include "ProcessMemory.h"

namespace fs = std::filesystem;

namespace {

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

fs::path TempFolder(const char* stem) {
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data());
}

// A data folder whose history holds `tabs` tab entries (pages on disk, never loaded).
fs::path MakeDataFolder(int tabs) {
    const fs::path data = TempFolder("velm-webtabs-bench");
    std::ofstream history(data / "whist.txt", std::ios::binary);
    for (int i = 0; i < tabs; ++i)
        history << "file://" << (data / ("page" + std::to_string(i) + ".html")).string() << "\t\t\t1\tsite "
                << i << "\t\r\n";
    return data;
}

// Starts a window on the folder and answers the time the start took, in seconds.
double TimeStart(const fs::path& data) {
    reading::ReadingService service;
    frame::StartOptions options;
    options.dataFolder = data;
    options.offerPresetAccount = false;
    options.services.reading = &service;
    options.controllers = app::WindowControllers();
    QElapsedTimer timer;
    timer.start();
    auto main = app::MakeMainWindow(options);
    main->OnInitDialog();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!service.webTabs() || service.webTabs()->Page(1))
        return -1; // no tabs, or a browser made that was not asked for
    main.reset();
    return seconds;
}

void BM_StartWithThirtyTabsAgainstNone(benchmark::State& state) {
    const fs::path none = MakeDataFolder(0);
    const fs::path thirty = MakeDataFolder(30);
    bench::RemoveAtEnd(none);
    bench::RemoveAtEnd(thirty);
    TimeStart(none); // the first start pays for the fonts and the profile
    // Medians: the machine's other work lands on single starts, not on the middle of many.
    std::vector<double> withNone, withThirty;
    for (auto _ : state) {
        const double a = TimeStart(none);
        const double b = TimeStart(thirty);
        if (a < 0 || b < 0) {
            state.SkipWithError("the tabs were not made, or a browser was made at the start");
            break;
        }
        withNone.push_back(a);
        withThirty.push_back(b);
        state.SetIterationTime(a + b);
    }
    if (withNone.empty())
        return;
    auto median = [](std::vector<double> times) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    };
    state.counters["none_ms"] = median(withNone) * 1000;
    state.counters["thirty_ms"] = median(withThirty) * 1000;
    state.counters["ratio"] = median(withThirty) / median(withNone);
}
BENCHMARK(BM_StartWithThirtyTabsAgainstNone)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

void BM_SwitchBetweenTwoLoadedTabs(benchmark::State& state) {
    const fs::path data = TempFolder("velm-webtabs-switch");
    // The web-mail profile keeps its storage in the folder and the engine writes there until it ends.
    bench::RemoveAtEnd(data);
    std::string body;
    for (int i = 0; i < 2000; ++i)
        body += "<p>受信箱の行 " + std::to_string(i) + " of a web-mail page</p>";
    for (int i = 0; i < 2; ++i)
        std::ofstream(data / ("page" + std::to_string(i) + ".html"))
            << "<html><head><meta charset=utf-8><title>tab " << i << "</title></head><body>" << body
            << "</body></html>";
    common::AppSettings settings;
    settings.webHomeUrl = "file://" + (data / "page0.html").string();
    AgreeingPrompts prompts;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabBar;
    auto* place = new QWidget;
    new QVBoxLayout(place);
    layout->addWidget(tabs);
    layout->addWidget(place, 1);
    window.resize(1000, 700);
    window.show();
    reading::WebTabStripParts parts;
    parts.tabs = tabs;
    parts.place = place;
    const long before = static_cast<long>(bench::StatusBytes("VmRSS") / 1024);
    reading::WebTabStrip strip(settings, data, prompts, parts);
    strip.history().urls[0] = "file://" + (data / "page1.html").string();
    strip.history().tabFlags[0] = 1;
    strip.RebuildWebTabs(true);
    tabs->setCurrentIndex(1);
    if (!WaitFor([&] { return strip.tabs().pagesLoaded[0] > 0 && strip.tabs().pagesLoaded[1] > 0; })) {
        state.SkipWithError("the pages did not load");
        return;
    }
    const long loaded = static_cast<long>(bench::StatusBytes("VmRSS") / 1024);
    int target = 0;
    for (auto _ : state) {
        tabs->setCurrentIndex(target);
        QWidget* shown = strip.View(target)->view();
        shown->repaint();
        QCoreApplication::processEvents();
        if (!shown->isVisible()) {
            state.SkipWithError("the selected page is not the shown one");
            break;
        }
        target = 1 - target;
    }
    state.counters["kb_per_loaded_tab"] = static_cast<double>(loaded - before) / 2;
}
BENCHMARK(BM_SwitchBetweenTwoLoadedTabs)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunUnderApplication(argc, argv);
}
