// The display worker: a newer selection stops the parse under way and only the newest one is
// shown; the same display asked twice is parsed once; a request that arrives after a pass handed
// its page on is not lost; one pass runs at a time.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "reading/MailDisplayWorker.h"
#include "support/Waits.h"

using reading::MailDisplayPass;
using reading::MailDisplayRequest;
using reading::MailDisplayWorker;

namespace {

struct Published {
    std::string path;
    int mode = 0;
    uint64_t generation = 0;
};

// A stand-in for the parse: a pass may be held at its start (until released or superseded) and
// after it handed its result on; a path beginning with "bad" is a mail that cannot be read.
class Harness {
public:
    Harness() : worker([this](MailDisplayPass& pass) { Job(pass); }) {}
    ~Harness() {
        {
            std::lock_guard lock(m_mutex);
            held.clear();
            holdAfterPublish = false;
        }
        worker.Stop();
    }

    uint64_t Ask(const std::string& path, int mode = 0x81B) {
        MailDisplayRequest request;
        request.mode = mode;
        request.mailPath = path;
        request.textPath = "Temp.txt";
        request.listId = 21000;
        return worker.Request(request);
    }
    void Hold(const std::string& path) {
        std::lock_guard lock(m_mutex);
        held.insert(path);
    }
    void Release(const std::string& path) {
        std::lock_guard lock(m_mutex);
        held.erase(path);
    }
    void ReleaseAfterPublish() {
        std::lock_guard lock(m_mutex);
        holdAfterPublish = false;
    }
    // Waits (by polling its own condition) until `count` passes began or published.
    void WaitStarted(std::size_t count) {
        WaitUntil([&] { return started.size() >= count; });
    }
    void WaitPublished(std::size_t count) {
        WaitUntil([&] { return published.size() >= count; });
    }

    // What the user-interface side would show: results whose generation is still the newest.
    std::vector<Published> Shown() {
        std::lock_guard lock(m_mutex);
        std::vector<Published> shown;
        for (const Published& p : published)
            if (worker.IsCurrent(p.generation))
                shown.push_back(p);
        return shown;
    }
    // Every result handed on, stale or not.
    std::vector<Published> AllPublished() {
        std::lock_guard lock(m_mutex);
        return published;
    }
    std::vector<std::string> Started() {
        std::lock_guard lock(m_mutex);
        return started;
    }

    bool holdAfterPublish = false;
    int maxConcurrent = 0;
    MailDisplayWorker worker;

private:
    template <class Pred> void WaitUntil(Pred pred) {
        std::unique_lock lock(m_mutex);
        ASSERT_TRUE(m_changed.wait_for(lock, std::chrono::milliseconds(testsupport::kHangTimeoutMs), pred));
    }

    void Job(MailDisplayPass& pass) {
        const std::string path = pass.request().mailPath;
        std::unique_lock lock(m_mutex);
        maxConcurrent = std::max(maxConcurrent, ++m_concurrent);
        started.push_back(path);
        m_changed.notify_all();
        // The parse reads the state word between lines: poll it while held.
        while (held.count(path) && !pass.Superseded())
            m_changed.wait_for(lock, std::chrono::milliseconds(1));
        if (!path.starts_with("bad") && !pass.Superseded()) {
            lock.unlock();
            pass.Publish([&](uint64_t generation) {
                std::lock_guard inner(m_mutex);
                published.push_back({path, pass.request().mode, generation});
                m_changed.notify_all();
            });
            lock.lock();
            while (holdAfterPublish)
                m_changed.wait_for(lock, std::chrono::milliseconds(1));
        }
        --m_concurrent;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> held;
    std::vector<std::string> started;
    std::vector<Published> published;
    int m_concurrent = 0;
};

std::vector<std::string> Paths(const std::vector<Published>& shown) {
    std::vector<std::string> paths;
    for (const Published& p : shown)
        paths.push_back(p.path);
    return paths;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(MailDisplayWorker, ANewerSelectionStopsTheParseAndOnlyItIsShown) {
    Harness h;
    h.Hold("A");
    h.Ask("A");
    h.WaitStarted(1);
    h.Ask("B");
    h.worker.WaitIdle();
    EXPECT_EQ(h.Started(), (Strings{"A", "B"}));
    EXPECT_EQ(Paths(h.Shown()), Strings{"B"});
    EXPECT_FALSE(h.worker.IsBusy());
    EXPECT_EQ(h.maxConcurrent, 1);
}

TEST(MailDisplayWorker, ABackToAShowsAAfterBsPassWasStopped) {
    Harness h;
    h.Hold("A");
    h.Hold("B");
    h.Ask("A");
    h.WaitStarted(1);
    h.Ask("B");
    h.WaitStarted(2);
    h.Release("A");
    h.Ask("A");
    h.worker.WaitIdle();
    EXPECT_EQ(h.Started(), (Strings{"A", "B", "A"}));
    EXPECT_EQ(Paths(h.Shown()), Strings{"A"});
}

TEST(MailDisplayWorker, TheSameMailAskedTwiceIsParsedAndShownOnce) {
    {
        SCOPED_TRACE("on the first pass");
        Harness h;
        h.Hold("A");
        h.Ask("A");
        h.WaitStarted(1);
        h.Ask("A");
        h.Release("A");
        h.worker.WaitIdle();
        EXPECT_EQ(h.Started(), Strings{"A"});
        EXPECT_EQ(Paths(h.Shown()), Strings{"A"});
    }
    {
        SCOPED_TRACE("on a later pass");
        Harness h;
        h.Hold("A");
        h.Hold("B");
        h.Ask("A");
        h.WaitStarted(1);
        h.Ask("B");
        h.WaitStarted(2);
        h.Ask("B");
        h.Release("B");
        h.worker.WaitIdle();
        EXPECT_EQ(h.Started(), (Strings{"A", "B"}));
        EXPECT_EQ(Paths(h.Shown()), Strings{"B"});
    }
}

TEST(MailDisplayWorker, TheSameMailInAnotherModeIsNotLost) {
    Harness h;
    h.Hold("A");
    h.Ask("A", 0x81B);
    h.WaitStarted(1);
    h.Ask("A", 0x880); // the HTML display of the same mail
    h.Release("A");
    h.worker.WaitIdle();
    const auto shown = h.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].mode, 0x880);
}

TEST(MailDisplayWorker, ARequestAfterThePassHandedItsPageOnGetsAPassOfItsOwn) {
    // The window asks again for the mail whose page is on its way (a refresh): the page already
    // handed on has an older generation, so this request must be parsed and shown by itself.
    Harness h;
    h.holdAfterPublish = true;
    h.Ask("A");
    h.WaitPublished(1);
    h.Ask("A");
    h.ReleaseAfterPublish();
    h.worker.WaitIdle();
    EXPECT_EQ(h.Started(), (Strings{"A", "A"}));
    EXPECT_EQ(Paths(h.Shown()), Strings{"A"});
    EXPECT_EQ(h.maxConcurrent, 1) << "never a second worker on the same files";
}

TEST(MailDisplayWorker, AnUnreadableMailShowsNothingAndTheNextRequestRuns) {
    Harness h;
    h.Ask("bad-mail");
    h.worker.WaitIdle();
    EXPECT_TRUE(h.Shown().empty());
    EXPECT_FALSE(h.worker.IsBusy());
    EXPECT_TRUE(h.worker.RunningPath().empty());
    h.Ask("C");
    h.worker.WaitIdle();
    EXPECT_EQ(Paths(h.Shown()), Strings{"C"});
}

TEST(MailDisplayWorker, AnotherPageShownMeanwhileMakesThePassStale) {
    Harness h;
    h.Hold("A");
    h.Ask("A");
    h.WaitStarted(1);
    h.worker.Invalidate(); // e.g. the no-item page of an empty selection
    h.Release("A");
    h.worker.WaitIdle();
    EXPECT_TRUE(h.Shown().empty());
}

TEST(MailDisplayWorker, RapidSelectionsHandOnOnlyTheLastAndRunOnePassAtATime) {
    Harness h;
    // Every parse but the last one's is slow: it is still running when the next selection comes.
    // How many of them the worker starts depends on the scheduler; none may hand a page on.
    for (int i = 0; i < 99; ++i)
        h.Hold("m" + std::to_string(i));
    for (int i = 0; i < 100; ++i)
        h.Ask("m" + std::to_string(i));
    h.worker.WaitIdle();
    EXPECT_EQ(Paths(h.Shown()), Strings{"m99"});
    EXPECT_EQ(Paths(h.AllPublished()), Strings{"m99"});
    EXPECT_EQ(h.maxConcurrent, 1);
}

TEST(MailDisplayWorker, StopEndsThePassUnderWayAndRefusesLaterRequests) {
    Harness h;
    h.Hold("A");
    h.Ask("A");
    h.WaitStarted(1);
    h.worker.Stop();
    EXPECT_FALSE(h.worker.IsBusy());
    EXPECT_EQ(h.Ask("B"), 0u);
    EXPECT_TRUE(h.Shown().empty());
    EXPECT_EQ(h.Started(), Strings{"A"});
}
