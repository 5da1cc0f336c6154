// The one-byte name counter that the receive run and the mail copies share across threads.

#include "common/SequenceCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(SequenceCounterTest, WrapsAndCopiesTheValue) {
    common::SequenceCounter counter(0x1fe); // the low byte is kept
    EXPECT_EQ(counter.Value(), 0xfe);
    EXPECT_EQ(counter.Next(), 0xff);
    EXPECT_EQ(counter.Next(), 0x00);
    common::SequenceCounter copy(counter);
    EXPECT_EQ(copy.Next(), 0x01);
    EXPECT_EQ(counter.Value(), 0x00) << "a copy moves on by itself";
}

TEST(SequenceCounterTest, NoStepIsLostBetweenThreads) {
    common::SequenceCounter counter;
    constexpr int kSteps = 20000;
    std::vector<std::thread> threads;
    std::vector<std::vector<int>> seen(4, std::vector<int>(256, 0));
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSteps; ++i)
                ++seen[static_cast<size_t>(t)][counter.Next()];
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter.Value(), (4 * kSteps) % 256);
    // Every value was handed out equally often: no two threads took the same step.
    for (int value = 0; value < 256; ++value) {
        int total = 0;
        for (const std::vector<int>& counts : seen)
            total += counts[static_cast<size_t>(value)];
        EXPECT_EQ(total, 4 * kSteps / 256 + (value >= 1 && value <= (4 * kSteps) % 256 ? 1 : 0)) << value;
    }
}

} // namespace
