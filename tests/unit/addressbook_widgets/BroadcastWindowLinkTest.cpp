// The broadcast worker's link to the window: run as a job at idle priority, its reports arrive as
// signals on the window's thread in order, its password question runs there and the answer
// reaches the worker, and a close while the question waits ends the worker without the question
// ever being put.

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <string>
#include <vector>

#include "addressbook/widgets/BroadcastJob.h"
#include "addressbook/widgets/BroadcastWindowLink.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

namespace {

using namespace addressbook;
using testsupport::TempDir;
using testsupport::WaitFor;
using testsupport::WriteFile;

// The window's own host: its prompt answers with a password and notes the thread it ran on.
class WindowHost : public transport::SendServerHost {
public:
    // The prompt notes which server it was asked for and whether it ran on the application's main
    // thread, and it always answers confirmed with the password "secret".
    transport::PasswordAnswer AskPassword(const std::string& server) override {
        asked.push_back(server);
        onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return {transport::PasswordAnswer::kConfirmed, "secret", false};
    }
    // The other host members are not used by these tests and do nothing.
    std::string GetTypedPassword(int) override { return {}; }
    void KeepTypedPassword(int, const std::string&) override {}
    void StorePopPassword(int, const std::string&) override {}
    std::vector<std::string> asked;
    bool onWindowThread = false;
};

// A send server whose open asks for the password, as POP before SMTP does.
class PromptingMailer : public BroadcastMailer {
public:
    // With no host, Open asks nothing and returns an empty string, which this mailer uses to mean
    // the open succeeded.
    explicit PromptingMailer(transport::SendServerHost* host = nullptr) : m_host(host) {}
    void SetHost(transport::SendServerHost* host) { m_host = host; }
    std::string Open() override {
        // The calling thread's scheduling policy is read so the test can check that the worker
        // runs under SCHED_IDLE.
        int policy = -1;
        sched_param param{};
        pthread_getschedparam(pthread_self(), &policy, &param);
        idlePriority = policy == SCHED_IDLE;
        if (!m_host)
            return {};
        // Any answer other than confirmed with "secret" yields the cancel text, so a lost or wrong
        // answer shows up as a failed open.
        const transport::PasswordAnswer answer = m_host->AskPassword("pop.example.jp");
        return answer.choice == transport::PasswordAnswer::kConfirmed && answer.password == "secret"
                   ? std::string()
                   : std::string("送信を中止します");
    }
    Outcome Send(const BroadcastMessage& message, const std::function<bool()>& beforeDataEnd) override {
        beforeDataEnd();
        ++sent;
        return {message.recipients.front() == "refused@example.jp" ? Result::kRefused : Result::kSent,
                "550 no"};
    }
    void Close() override {}
    void Cancel() override {}
    // Both counters are atomic because the worker's thread writes them and the test's thread reads
    // them.
    std::atomic<int> sent{0};
    std::atomic<bool> idlePriority{false};

private:
    transport::SendServerHost* m_host;
};

// Each message has the row's one address as its only recipient and carries the request's
// Message-ID in its header.
BroadcastMessage MakeMessage(const BroadcastMessageRequest& request) {
    return {
        "me@example.jp", {request.row.address}, "Message-ID: " + request.messageId + "\r\n\r\nhi\r\n", {}};
}

TEST(BroadcastWindowLink, ReportsArriveOnTheWindowThreadInOrderAndTheQuestionIsAnsweredThere) {
    testsupport::EnsureQtApp();
    TempDir dir;
    // Two rows, address first and a tab before the name: the first is sent, the second refused.
    WriteFile(dir / "box.sdh", "a@example.jp\tA\r\nrefused@example.jp\tB\r\n");
    BroadcastReports reports;
    QObject window;
    std::vector<std::string> seen;
    bool allOnWindowThread = true;
    // Every report is recorded in arrival order, and allOnWindowThread turns false for good once
    // any slot runs off the window's thread.
    const auto note = [&](std::string what) {
        allOnWindowThread = allOnWindowThread && QThread::currentThread() == window.thread();
        seen.push_back(std::move(what));
    };
    // The window object is each connection's context, so the slots run on its thread even though
    // the worker emits from its own.
    QObject::connect(&reports, &BroadcastReports::rowStarted, &window, [&](int id, const QString& address) {
        note("start " + std::to_string(id) + " " + address.toStdString());
    });
    QObject::connect(&reports, &BroadcastReports::rowDone, &window,
                     [&](int id, const QString&, int result, const QString&) {
                         note("done " + std::to_string(id) + " " + std::to_string(result));
                     });
    QObject::connect(&reports, &BroadcastReports::progress, &window,
                     [&](int percent) { note(std::to_string(percent) + "%"); });
    QObject::connect(&reports, &BroadcastReports::finished, &window,
                     [&](int end, const QString& text, const QString&, int rowsLeft) {
                         note("end " + std::to_string(end) + " " + std::to_string(rowsLeft) + " " +
                              text.toStdString());
                     });

    WindowHost windowHost;
    PromptingMailer mailer;
    BroadcastSettings settings;
    settings.box = dir / "box.sdh";
    // The mailer gets BroadcastSendHost, which wraps the window's host, before Start, so the
    // password question in Open goes through the link and not straight to windowHost.
    BroadcastWorker worker(settings, mailer, MakeMessage, reports);
    BroadcastSendHost host(windowHost);
    mailer.SetHost(&host);
    BroadcastJob job(window);
    ASSERT_TRUE(job.Start(worker));
    // A second Start while the first run is going must be refused.
    EXPECT_FALSE(job.Start(worker)) << "one run at a time";
    // The finished report is the last one, so waiting for an "end" entry waits out the whole run.
    ASSERT_TRUE(WaitFor([&] { return !seen.empty() && seen.back().starts_with("end"); }));
    EXPECT_TRUE(allOnWindowThread);
    EXPECT_TRUE(mailer.idlePriority) << "the worker's thread yields to everything else";
    EXPECT_EQ(windowHost.asked, (std::vector<std::string>{"pop.example.jp"}));
    EXPECT_TRUE(windowHost.onWindowThread);
    // Each row yields start, done and progress in that order; done carries 0 for the sent row and
    // 1 for the refused one, and progress goes 50% then 100% for two rows.
    EXPECT_EQ(seen, (std::vector<std::string>{"start 0 a@example.jp", "done 0 0", "50%",
                                              "start 1 refused@example.jp", "done 1 1", "100%",
                                              "end 1 1 送信が終了しました。\nログを表示しますか?"}));
}

TEST(BroadcastWindowLink, ACloseWhileTheQuestionWaitsEndsTheWorkerAndNothingIsAsked) {
    testsupport::EnsureQtApp();
    TempDir dir;
    WriteFile(dir / "box.sdh", "a@example.jp\tA\r\n");
    BroadcastReports reports;
    QObject window;
    WindowHost windowHost;
    PromptingMailer mailer;
    BroadcastSettings settings;
    settings.box = dir / "box.sdh";
    {
        // Worker, host and job live only in this block, so they are destroyed right after Close,
        // while the mailer and windowHost outlive them.
        BroadcastWorker worker(settings, mailer, MakeMessage, reports);
        BroadcastSendHost host(windowHost);
        mailer.SetHost(&host);
        BroadcastJob job(window);
        ASSERT_TRUE(job.Start(worker));
        // The window's thread runs no events: the question stays queued while the run closes.
        job.Close(worker);
    }
    // Queued calls run only now, after the worker has ended; a question left queued would reach
    // windowHost here, so an empty asked list shows it was dropped.
    testsupport::WaitForQueuedCalls();
    EXPECT_TRUE(windowHost.asked.empty());
    // Nothing was sent, and the shared broadcast state is back to kBroadcastIdle, so a later run
    // can start.
    EXPECT_EQ(mailer.sent, 0);
    EXPECT_EQ(BroadcastState().load(), kBroadcastIdle);
}

} // namespace
