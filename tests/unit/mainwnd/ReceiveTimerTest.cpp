/*
 * Tests ReceiveTimer, which tells its caller what to do with the receive timer through a
 * ReceiveTimerStep: nothing, receive all, or rearm after a delay in milliseconds. Option bits turn
 * on periodic receiving and a check at start, and the interval is in minutes. Start arms the
 * timer, Fire is called on each tick with the busy flags, and AfterReceive is called once a
 * receive ends. The sequence cases show that the check at start is used up by its first receive.
 */
#include "mainwnd/ReceiveTimer.h"

#include <gtest/gtest.h>

#include "common/OptionBits.h"

using namespace mainwnd;

namespace {

constexpr uint32_t kPeriodic = common::kOptionReceivePeriodically;
constexpr uint32_t kAtStart = common::kOptionReceiveAtStart;
constexpr int kInterval = 5;
// All-default step: no action and no delay.
constexpr ReceiveTimerStep kNothing{};
constexpr ReceiveTimerStep kReceive{ReceiveTimerAction::ReceiveAll, 0};
// A 5-minute interval becomes 5 * 60000 = 300000 ms.
constexpr ReceiveTimerStep kNextPeriod{ReceiveTimerAction::Rearm, 5 * 60000};
// The start check is armed for 100 ms, ahead of any period.
constexpr ReceiveTimerStep kStartCheck{ReceiveTimerAction::Rearm, 100};

// A periodic option with a zero interval arms nothing. When both options are set, the check at
// start decides the first step.
TEST(ReceiveTimer, StartArming) {
    const struct {
        uint32_t options;
        int interval;
        ReceiveTimerStep step;
    } cases[] = {
        {0, kInterval, kNothing},
        {kPeriodic, kInterval, kNextPeriod},
        {kPeriodic, 0, kNothing},
        {kAtStart, kInterval, kStartCheck},
        {kAtStart | kPeriodic, kInterval, kStartCheck},
    };
    for (const auto& c : cases) {
        ReceiveTimer timer;
        EXPECT_EQ(timer.Start(c.options, c.interval), c.step) << c.options << " " << c.interval;
    }
}

// Any single busy flag is enough to turn a due receive into a rearm for the next period.
TEST(ReceiveTimer, BusyWorkOnlyRearms) {
    BusyFlags busy[5];
    busy[0].list = true;
    busy[1].send = true;
    busy[2].receive = true;
    busy[3].broadcast = true;
    busy[4].forward = true;
    for (const BusyFlags& flags : busy) {
        ReceiveTimer timer;
        timer.Start(kPeriodic, kInterval);
        EXPECT_EQ(timer.Fire(kPeriodic, kInterval, flags), kNextPeriod);
    }
    // Even a timer never started receives when it fires with periodic set and nothing busy.
    ReceiveTimer timer;
    EXPECT_EQ(timer.Fire(kPeriodic, kInterval, {}), kReceive);
}

// Each case starts a timer, fires it in order (busy meaning a send is running) and ends with
// AfterReceive. A pending start check blocked by a send rearms for a full period even without the
// periodic option. Once it has received, later fires do nothing.
TEST(ReceiveTimer, Sequences) {
    BusyFlags sending;
    sending.send = true;
    struct Fire {
        bool busy;
        ReceiveTimerStep step;
    };
    const struct {
        const char* name;
        uint32_t options;
        std::vector<Fire> fires;
        ReceiveTimerStep afterReceive;
    } cases[] = {
        {"periodic", kPeriodic, {{false, kReceive}, {true, kNextPeriod}, {false, kReceive}}, kNextPeriod},
        {"check at start and periodic",
         kAtStart | kPeriodic,
         {{false, kReceive}, {false, kReceive}},
         kNextPeriod},
        {"check at start only runs once", kAtStart, {{false, kReceive}, {false, kNothing}}, kNothing},
        {"check at start waits for a send",
         kAtStart,
         {{true, kNextPeriod}, {false, kReceive}, {false, kNothing}},
         kNothing},
        {"neither", 0, {{false, kNothing}}, kNothing},
    };
    for (const auto& c : cases) {
        ReceiveTimer timer;
        timer.Start(c.options, kInterval);
        for (size_t i = 0; i < c.fires.size(); ++i)
            EXPECT_EQ(timer.Fire(c.options, kInterval, c.fires[i].busy ? sending : BusyFlags{}),
                      c.fires[i].step)
                << c.name << " firing " << i;
        // AfterReceive rearms for the next period only when the periodic option is set.
        EXPECT_EQ(timer.AfterReceive(c.options, kInterval), c.afterReceive) << c.name;
    }
}

// With no interval, a busy start check still retries, after 60000 ms, and receives on the next
// free fire.
TEST(ReceiveTimer, StartCheckRetriesEvenWithoutAnInterval) {
    BusyFlags listing;
    listing.list = true;
    ReceiveTimer timer;
    timer.Start(kAtStart, 0);
    EXPECT_EQ(timer.Fire(kAtStart, 0, listing), (ReceiveTimerStep{ReceiveTimerAction::Rearm, 60000}));
    EXPECT_EQ(timer.Fire(kAtStart, 0, {}), kReceive);
}

} // namespace
