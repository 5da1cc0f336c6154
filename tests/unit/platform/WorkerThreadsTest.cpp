// The worker pool: a task never waits for a free thread (tasks that wait for each other all run),
// a group waits for its own tasks only, and what a task held is gone when its group's wait returns.

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/WorkerThreads.h"

using platform::WorkerGroup;

namespace {

// Opens once `count` parties arrived.
class Gate {
public:
    explicit Gate(int count) : m_left(count) {}
    void ArriveAndWait() {
        std::unique_lock lock(m_mutex);
        if (--m_left == 0)
            m_open.notify_all();
        m_open.wait(lock, [this] { return m_left <= 0; });
    }
    void Open() {
        std::lock_guard lock(m_mutex);
        m_left = 0;
        m_open.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_open;
    int m_left;
};

} // namespace

TEST(WorkerThreads, TasksThatWaitForEachOtherAllRunAtOnce) {
    // More tasks than processors, each waiting until every one has started: a pool of a fixed
    // size would never let the last ones start.
    constexpr int kTasks = 48;
    Gate gate(kTasks);
    WorkerGroup group;
    for (int i = 0; i < kTasks; ++i)
        group.Run([&gate] { gate.ArriveAndWait(); });
    group.Wait();
    EXPECT_FALSE(group.Busy());
}

TEST(WorkerThreads, AGroupWaitsForItsOwnTasksAndWhatTheyHeldIsGoneThen) {
    Gate blocked(2); // never reached by two parties: opened by hand at the end
    WorkerGroup other;
    other.Run([&blocked] { blocked.ArriveAndWait(); });

    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    {
        WorkerGroup group;
        group.Run([held = std::move(held)] { EXPECT_EQ(*held, 7); });
        group.Wait();
        EXPECT_TRUE(watch.expired()) << "the task's captures went before the wait returned";
    }
    EXPECT_TRUE(other.Busy()) << "the other group's task still waits";
    blocked.Open();
    other.Wait();
    EXPECT_FALSE(other.Busy());
}
