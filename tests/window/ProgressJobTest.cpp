// The plumbing of a controller's long work over the real window: the progress window it opens,
// the reports that reach it, its close box cancelling the work (its job's token and the work's own
// flag), and the busy flag held meanwhile.

#include <gtest/gtest.h>

#include <QObject>

#include <atomic>
#include <thread>

#include "frame/CommandTable.h"
#include "frame/ProgressJob.h"
#include "frame/widgets/CProgressWnd.h"
#include "frame/widgets/MainWindow.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

using testsupport::WaitFor;

namespace {

// A controller that registers nothing, present only so the fixture is handed the window port the
// main window gives its controllers.
class NoCommands : public frame::CommandOwner {
public:
    void RegisterCommands(frame::CommandTable&) override {}
};

// Each test gets a main window built over a temporary data folder, with recorded prompts and a
// captured port for constructing jobs.
class ProgressJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        // The port the controllers get, taken by a controller of no commands.
        options.controllers.push_back(
            [this](frame::RunContext&,
                   frame::MainWindowPort& windowPort) -> std::unique_ptr<frame::CommandOwner> {
                // The factory runs inside MakeMainWindow, so the port is already captured when the
                // assertion below checks it.
                port = &windowPort;
                return std::make_unique<NoCommands>();
            });
        main = frame::MakeMainWindow(options);
        ASSERT_NE(port, nullptr);
    }

    // Null means no progress window is open under the main window.
    frame::CProgressWnd* ProgressWindow() {
        return main->widget().findChild<frame::CProgressWnd*>(QStringLiteral("progressWindow"));
    }

    testsupport::TempDir dir;
    testsupport::RecordingPrompts prompts;
    frame::MainWindowPort* port = nullptr;
    std::unique_ptr<frame::MainWindow> main;
    // Passed as the receiver to every Start in these tests.
    QObject receiver;
};

} // namespace

TEST_F(ProgressJobTest, TheWindowShowsTheReportsAndItsCloseBoxCancels) {
    std::atomic<int> busy{0};
    std::atomic<bool> stop{false}; // the work's own flag
    // The job takes the busy counter to raise while it runs and the work's own stop flag to set
    // when the window's close box cancels it.
    frame::ProgressJob job(*port, &busy, &stop);
    bool ended = false;
    bool cancelled = false;
    ASSERT_TRUE(job.Start(
        receiver, "コピー中",
        [&job, &stop](platform::BackgroundJob::Context& context) {
            job.Report("一つ目", 40);
            // Repeating the percent just reported posts nothing; the window must still show 40
            // afterwards.
            job.ReportPercent(40); // no change, nothing posted
            // The work can end only once the flag is set; only closing the window sets it here.
            while (!stop)
                std::this_thread::yield();
            // Returning the token's state makes the end callback receive true when the window
            // cancelled the job.
            return context.Cancelled();
        },
        [&](bool stopped) {
            ended = true;
            cancelled = stopped;
        }));
    EXPECT_TRUE(job.IsRunning());
    EXPECT_EQ(busy, 1);
    // While a job runs, a second Start on the same job returns false and does not replace the
    // first.
    EXPECT_FALSE(job.Start(
        receiver, "二つ目", [](platform::BackgroundJob::Context&) {}, [] {}))
        << "one job at a time";
    frame::CProgressWnd* window = ProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "コピー中");
    // Reports from the work thread arrive by posted calls, so the text is waited for rather than
    // read at once.
    ASSERT_TRUE(WaitFor([&] { return window->text() == "一つ目"; }));
    EXPECT_EQ(window->position(), 40);

    window->close();
    // The end callback also arrives by the event loop, hence the wait.
    ASSERT_TRUE(WaitFor([&] { return ended; }));
    EXPECT_TRUE(cancelled);
    // The counter is lowered before the end callback runs, so a callback that starts new work sees
    // the job as free.
    EXPECT_EQ(busy, 0) << "freed before the end is told";
    // The window is removed once the job has ended.
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(ProgressJobTest, AHelperThreadOfTheWorkReportsToTheWindowAndTheStatusLine) {
    frame::ProgressJob job(*port);
    std::atomic<bool> release{false};
    bool ended = false;
    ASSERT_TRUE(job.Start(
        receiver, "読み込み中",
        [&job, &release](platform::BackgroundJob::Context&) {
            // The helper is joined before the work starts waiting, so both reports are posted
            // before the test looks.
            std::thread([&job] {
                job.Report("助手から", 30);
                job.ReportStatusLine("受信箱(3/5) を処理中...");
            }).join();
            while (!release)
                std::this_thread::yield();
        },
        [&] { ended = true; }));
    frame::CProgressWnd* window = ProgressWindow();
    ASSERT_NE(window, nullptr);
    // Both updates are polled together; on timeout the status line actually shown is printed.
    EXPECT_TRUE(WaitFor([&] {
        return window->text() == "助手から" && main->statusLine() == "受信箱(3/5) を処理中...";
    })) << main->statusLine();
    EXPECT_EQ(window->position(), 30);
    // Releasing the work lets it return and the end callback run before the fixture is torn down.
    release = true;
    ASSERT_TRUE(WaitFor([&] { return ended; }));
}

TEST_F(ProgressJobTest, NoCaptionNoWindowAndAFlagItNeverTookStays) {
    std::atomic<int> busy{0};
    {
        frame::ProgressJob job(*port, &busy);
        int answer = 0;
        // With an empty caption no window opens; the work's return value 7 reaches the end
        // callback as its argument.
        ASSERT_TRUE(job.Start(
            receiver, std::string(), [](platform::BackgroundJob::Context&) { return 7; },
            [&](int result) { answer = result; }));
        EXPECT_EQ(ProgressWindow(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return answer == 7; }));
        EXPECT_EQ(busy, 0);
        // Set only after the job ended, standing for a counter raised by some other owner.
        busy = 1; // another owner's work
    }
    // Destroying a job that has already ended must leave the counter as it found it.
    EXPECT_EQ(busy, 1) << "a job that is over frees nothing when it goes";

    // A job that goes while it runs is stopped and frees what it took, telling nothing.
    std::atomic<int> taken{0};
    bool told = false;
    {
        frame::ProgressJob job(*port, &taken);
        // The work loops until its token is cancelled, which only the job's destruction does here.
        job.Start(
            receiver, "途中",
            [](platform::BackgroundJob::Context& context) {
                while (!context.Cancelled())
                    std::this_thread::yield();
            },
            [&] { told = true; });
        // Still running, the job holds one count on the counter.
        EXPECT_EQ(taken, 1);
    }
    // Destruction cancels the running job and gives back its count.
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(ProgressWindow(), nullptr);
    // Queued calls are drained so a late end notice would already have run before checking that
    // none came.
    ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    EXPECT_FALSE(told);
}
