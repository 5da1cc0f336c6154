// The background job: the end and the posts delivered on the receiver's thread in order, the cancel
// token, a receiver deleted before its delivery, Wait answering the work's calls without an event
// loop, Stop dropping what is left, and many jobs at once or one after another.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/BackgroundJob.h"

using platform::BackgroundJob;

namespace {

// Serves the event loop until `done` holds; gives up after minutes.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 180000) {
    // Events are served in slices of at most 20 ms, so queued deliveries run on this thread;
    // done() is checked once more at the end, so a condition met just at the deadline still
    // counts.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// What a receiver saw, and on which thread.
struct Seen {
    std::vector<std::string> steps;
    bool offThread = false;
    void Note(const std::string& step) {
        // Once any note is made off the main thread the flag stays true.
        offThread = offThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        steps.push_back(step);
    }
};

} // namespace

TEST(BackgroundJob, PostsAndTheResultArriveOnTheReceiversThreadInOrder) {
    QObject receiver;
    Seen seen;
    BackgroundJob job;
    bool workOffThread = false;
    // The value the work returns is handed to the end callback.
    ASSERT_TRUE(job.Start(
        receiver,
        [&](BackgroundJob::Context& context) {
            workOffThread = QThread::currentThread() != receiver.thread();
            // On the work's thread Current gives the running context; after the job it gives
            // nullptr on this thread.
            EXPECT_EQ(BackgroundJob::Context::Current(), &context);
            for (int step = 0; step < 100; ++step)
                context.Post([&seen, step] { seen.Note(std::to_string(step)); });
            return 42;
        },
        [&](int result) { seen.Note("end " + std::to_string(result)); }));
    EXPECT_TRUE(job.IsRunning());
    // A second Start while the job runs is refused.
    EXPECT_FALSE(job.Start(receiver, [](BackgroundJob::Context&) {})) << "one job at a time";
    ASSERT_TRUE(WaitFor([&] { return !job.IsRunning(); }));

    // 100 posts plus the end make 101 notes, in the order they were posted.
    ASSERT_EQ(seen.steps.size(), 101u);
    for (int step = 0; step < 100; ++step)
        EXPECT_EQ(seen.steps[static_cast<size_t>(step)], std::to_string(step));
    EXPECT_EQ(seen.steps.back(), "end 42");
    EXPECT_FALSE(seen.offThread);
    EXPECT_TRUE(workOffThread);
    EXPECT_EQ(BackgroundJob::Context::Current(), nullptr);
}

TEST(BackgroundJob, CancelStopsTheWorkAndItsEndIsStillDelivered) {
    QObject receiver;
    BackgroundJob job;
    std::promise<void> started;
    std::optional<bool> ended;
    ASSERT_TRUE(job.Start(
        receiver,
        [&](BackgroundJob::Context& context) {
            // The promise lets the test cancel only after the work is running, so Cancel reaches a
            // live job.
            started.set_value();
            while (!context.Cancelled())
                std::this_thread::yield();
            // After Cancel the token holds true, so the end receives true.
            return context.CancelToken()->load();
        },
        [&](bool cancelled) { ended = cancelled; }));
    started.get_future().wait();
    EXPECT_TRUE(job.IsRunning());
    job.Cancel();
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }));
    EXPECT_TRUE(*ended);
    EXPECT_FALSE(job.IsRunning());
}

TEST(BackgroundJob, AReceiverDeletedBeforeTheEndDropsItsDeliveriesAndTheCallsAnswerNothing) {
    auto receiver = std::make_unique<QObject>();
    BackgroundJob job;
    std::promise<void> receiverGone;
    std::shared_future<void> gone = receiverGone.get_future().share();
    bool delivered = false;
    int answer = -1;
    ASSERT_TRUE(job.Start(
        *receiver,
        [&, gone](BackgroundJob::Context& context) {
            context.Post([&] { delivered = true; }); // queued before the receiver goes
            gone.wait();
            context.Post([&] { delivered = true; });
            answer = context.Ask([] { return 7; });
        },
        [&] { delivered = true; }));
    // The receiver goes before the work passes gone.wait, so the second post and the Ask happen
    // with it already deleted.
    receiver.reset();
    receiverGone.set_value();
    ASSERT_TRUE(WaitFor([&] { return !job.IsRunning(); }));
    job.Wait();
    // Flushing posted events after Wait lets any delivery still queued run, so delivered staying
    // false shows that none of them does.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(delivered);
    // 0 is the default int returned for an Ask that could not run.
    EXPECT_EQ(answer, 0) << "a call that cannot run answers nothing";
}

TEST(BackgroundJob, WaitOnTheReceiversThreadAnswersTheCallsAndDeliversTheEndWithoutAnEventLoop) {
    QObject receiver;
    Seen seen;
    BackgroundJob job;
    ASSERT_TRUE(job.Start(
        receiver,
        [&](BackgroundJob::Context& context) {
            context.Post([&] { seen.Note("post"); });
            const int asked = context.Ask([&] {
                seen.Note("asked");
                return 5;
            });
            context.Ask([&] { seen.Note("told " + std::to_string(asked)); });
            // A post is made while the work still runs, not only at its end.
            std::atomic<bool> posted{false};
            context.Post([&] {
                seen.Note("last post");
                posted = true;
            });
            // This spin ends only once the last post has run, which happens while Wait is serving
            // it.
            while (!posted)
                std::this_thread::yield();
            return asked * 2;
        },
        [&](int result) { seen.Note("end " + std::to_string(result)); }));
    // Wait blocks this thread, the receiver's, and runs posts, Asks and the end itself, with no
    // event loop involved.
    job.Wait();
    EXPECT_EQ(seen.steps, (std::vector<std::string>{"post", "asked", "told 5", "last post", "end 10"}));
    EXPECT_FALSE(seen.offThread);
    EXPECT_FALSE(job.IsRunning());

    // The queued runs that Wait came before find nothing left; a second Wait does nothing.
    QCoreApplication::sendPostedEvents();
    // A second Wait after everything was delivered must add no notes.
    job.Wait();
    EXPECT_EQ(seen.steps.size(), 5u);
}

TEST(BackgroundJob, StopDropsWhatIsLeftAndAnswersTheCallsWithNothing) {
    QObject receiver;
    BackgroundJob job;
    bool delivered = false;
    int answer = -1;
    ASSERT_TRUE(job.Start(
        receiver,
        [&](BackgroundJob::Context& context) {
            // Posted before Stop; Stop drops it together with the end.
            context.Post([&] { delivered = true; });
            while (!context.Cancelled())
                std::this_thread::yield();
            // Asked while Stop closes the job or after: answered with nothing either way.
            answer = context.Ask([] { return 3; });
        },
        [&] { delivered = true; }));
    // The checks right after Stop rely on it returning only once the work has ended, since answer
    // is written by the work.
    job.Stop();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(delivered);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(job.IsRunning());
}

TEST(BackgroundJob, ManyJobsAtOnceAndOneRestartedFromItsOwnEnd) {
    constexpr int kJobs = 32;
    std::vector<std::unique_ptr<QObject>> receivers;
    std::vector<std::unique_ptr<BackgroundJob>> jobs;
    std::vector<int> results(kJobs, -1);
    for (int i = 0; i < kJobs; ++i) {
        receivers.push_back(std::make_unique<QObject>());
        jobs.push_back(std::make_unique<BackgroundJob>());
        ASSERT_TRUE(jobs.back()->Start(
            *receivers.back(),
            [i](BackgroundJob::Context& context) {
                int sum = 0;
                // Job i asks i + 1 times and sums the answers 0..i, so i = 3 gives 0 + 1 + 2 + 3 =
                // 6, that is i(i + 1) / 2.
                for (int k = 0; k <= i; ++k)
                    sum += context.Ask([k] { return k; });
                return sum;
            },
            [&results, i](int sum) { results[static_cast<size_t>(i)] = sum; }));
    }
    // Half of the receivers go while their jobs run; their results never come.
    for (int i = 0; i < kJobs; i += 2)
        receivers[static_cast<size_t>(i)].reset();
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& job : jobs) {
            if (job->IsRunning())
                return false;
        }
        return true;
    }));
    // Only odd indices kept their receivers, so only their results are checked.
    for (int i = 1; i < kJobs; i += 2)
        EXPECT_EQ(results[static_cast<size_t>(i)], i * (i + 1) / 2) << i;
    // Every job has finished, so the jobs are destroyed before their receivers.
    jobs.clear();

    QObject receiver;
    BackgroundJob job;
    int runs = 0;
    // The end callback starts the same job again from inside its own end, so Start must accept a
    // new job while the previous one's end is still running.
    std::function<void()> startNext = [&] {
        ASSERT_TRUE(job.Start(
            receiver, [](BackgroundJob::Context&) {},
            [&] {
                if (++runs < 20)
                    startNext();
            }));
    };
    startNext();
    // 20 runs in a row, and the last leaves the job idle.
    ASSERT_TRUE(WaitFor([&] { return runs == 20 && !job.IsRunning(); }));
}
