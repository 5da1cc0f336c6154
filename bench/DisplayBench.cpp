// Showing a selected mail: the time from the last of 100 rapid selections of 1 MB mails to its
// page loaded in the content view, against loading that same page directly into the same view.
// The display worker should cost little beyond the load itself (goal: within 1.5 times).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEnginePage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "app/MainWindowMaker.h"
#include "app/WindowControllers.h"
#include "common/MailItem.h"
#include "mainwnd/widgets/CMain.h"
#include "reading/widgets/MailDisplayController.h"
#include "reading/widgets/ReadingService.h"

#include "BenchApplication.h"

namespace fs = std::filesystem;

namespace {

// Each round of the first benchmark selects every one of these mails in turn, and Setup writes
// exactly this many files, so one change here changes both.
constexpr int kMails = 100;
// Each body is written line by line until at least this many bytes (1,048,576) have been counted,
// so a body can run up to one line past 1 MiB, with headers on top.
constexpr std::size_t kMailBytes = 1 << 20;

// Runs the Qt event loop in slices of up to 5 ms until done() holds or 120 seconds have passed,
// then asks done() once more, so a condition met on the last pass still returns true.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Member order matters on destruction: main is destroyed before service, which it was handed a
// pointer to, and the destructor also resets main explicitly before root's files are removed.
struct Setup {
    fs::path root;
    reading::ReadingService service;
    std::unique_ptr<mainwnd::CMain> main;
    store::ListPane* pane = nullptr;

    Setup() {
        // mkdtemp replaces the six X's in the buffer with a unique suffix, creates that folder,
        // and returns the buffer that root is built from.
        char pattern[] = "/tmp/velm-display-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        const fs::path box = root / "data/Mail/Recv/Box";
        fs::create_directories(box);
        std::string line = "日本語の本文と English text of a long mail, line after line. ";
        for (int i = 0; i < kMails; ++i) {
            // The 1000 offset keeps every number four digits long; mail 5, for example, is named
            // "m100500_" plus the encoded read flags plus ".eml".
            std::string name = "m";
            name += std::to_string(1000 + i);
            name += "00_";
            name += common::EncodeMailFileNameFlags(common::kMailFlagRead, 0, 0);
            name += ".eml";
            std::ofstream out(box / name, std::ios::binary);
            out << "From: sender" << i << "@example.jp\r\nTo: you@example.jp\r\nSubject: mail " << i
                << "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                   "Content-Transfer-Encoding: 8bit\r\n\r\n";
            // Each pass adds the line's UTF-8 byte size plus 2 for CR LF, and the loop stops once
            // the count reaches kMailBytes.
            for (std::size_t written = 0; written < kMailBytes; written += line.size() + 2)
                out << line << "\r\n";
        }
        frame::StartOptions options;
        options.dataFolder = root / "data";
        options.services.reading = &service;
        options.controllers = app::WindowControllers();
        main = app::MakeMainWindow(options);
        main->OnInitDialog();
        main->resize(1000, 700);
        main->show();
        // The Box folder written above is made the current folder before switching to the mail
        // folder view; pane is dereferenced unchecked, so the folder must be found.
        pane = main->run().lists.folders().FindFolderByPath(box.string());
        main->run().view.currentFolderListId = pane->listId;
        main->run().view.currentFolderIndex = pane->ordinal;
        main->SwitchToList(mainwnd::kViewMailFolder, true, false);
        WaitShown();
    }
    ~Setup() {
        main.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    reading::MailDisplayController& display() {
        // The display area is cast down without a check, which holds only while the window is
        // built with a MailDisplayController as its display.
        return *static_cast<reading::MailDisplayController*>(main->areas().display);
    }

    // Waits in three steps: the controller's own idle wait, then one queued call through the event
    // loop so that events posted before it are handled, then until a content view exists and no
    // page load is pending.
    void WaitShown() {
        display().WaitMailDisplayIdle();
        bool reached = false;
        QMetaObject::invokeMethod(
            qApp, [&] { reached = true; }, Qt::QueuedConnection);
        WaitFor([&] { return reached; });
        WaitFor([&] { return service.contentView() && !display().pageLoading(); });
    }
};

// Stays 0 when the rapid benchmark has not run, which keeps the ratio counter out of the second
// benchmark's output.
double g_rapidSeconds = 0; // mean of the first benchmark, for the ratio

// Made by the first benchmark, ended before the application is.
std::unique_ptr<Setup> g_setup;

// Builds the fixture on the first call, so whichever benchmark runs first pays for writing the
// mails and opening the window outside its timed loop.
Setup& TheSetup() {
    if (!g_setup)
        g_setup = std::make_unique<Setup>();
    return *g_setup;
}

void BM_LastOfRapidSelectionsToPageLoaded(benchmark::State& state) {
    Setup& s = TheSetup();
    int round = 0;
    double total = 0;
    for (auto _ : state) {
        // Alternate the direction so the last mail changes between rounds.
        const bool up = (round++ % 2) != 0;
        // Going down, rows 0 to 98 are selected untimed and row 99 last; going up, rows 99 down to
        // 1 and then row 0. Only the last selection is timed, but any work still pending from the
        // others falls into that time.
        for (int i = 0; i < kMails - 1; ++i)
            s.main->UpdateItemView(s.pane->listId, up ? kMails - 1 - i : i);
        QElapsedTimer timer;
        timer.start();
        const int last = up ? 0 : kMails - 1;
        s.main->UpdateItemView(s.pane->listId, last);
        s.WaitShown();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        total += seconds;
        state.SetIterationTime(seconds);
        // Compares the file the pane shows with the path of the last selected row, so a display
        // left on an earlier selection fails the run.
        if (s.pane->shownMailFile != s.main->GetRowFilePath(s.pane->listId, last))
            state.SkipWithError("the last selection is not the one shown");
    }
    g_rapidSeconds = total / static_cast<double>(state.iterations());
}
// Manual time keeps the 99 untimed selections out of the result; ten iterations give five rounds
// in each direction.
BENCHMARK(BM_LastOfRapidSelectionsToPageLoaded)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Loads the page the display last produced straight into the same content view, with no selection,
// as the divisor of the ratio.
void BM_SamePageLoadedDirectly(benchmark::State& state) {
    Setup& s = TheSetup();
    const std::string page = s.display().contentPage();
    QWebEnginePage* view = s.service.contentView()->view()->page();
    double total = 0;
    for (auto _ : state) {
        bool loaded = false;
        // Connected before ShowPage so that a loadFinished emitted during the call is not missed,
        // and disconnected each round so that no handler keeps a reference to a finished round's
        // flag.
        auto connection = QObject::connect(view, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
        QElapsedTimer timer;
        timer.start();
        s.service.contentView()->ShowPage(page);
        WaitFor([&] { return loaded; });
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        total += seconds;
        state.SetIterationTime(seconds);
        QObject::disconnect(connection);
    }
    const double direct = total / static_cast<double>(state.iterations());
    // For example, 0.30 s for the rapid case over 0.25 s direct gives 1.2, within the 1.5 goal.
    if (g_rapidSeconds > 0 && direct > 0)
        state.counters["rapid_over_direct"] = g_rapidSeconds / direct;
}
BENCHMARK(BM_SamePageLoadedDirectly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return bench::RunUnderApplication(argc, argv, [] { g_setup.reset(); });
}
