/*
 * Tests CDxMTimer, which calls a function with a user pointer on each period until it is stopped,
 * in real time. Start gives a nonzero id that TimerId reports until Stop sets it to 0. Starting
 * again replaces the running timer, Stop may be repeated, and Kick makes a running timer tick at
 * once.
 */
#include "midi/dxm_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The callback counts ticks in an atomic int because it runs off the test's thread while Reaches
// polls.
void Count(void* pUser) {
    ++*static_cast<std::atomic<int>*>(pUser);
}

// Waits (briefly, in real time) until the counter reaches nAtLeast.
bool Reaches(const std::atomic<int>& nCounter, int nAtLeast) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (nCounter < nAtLeast) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST(DxMTimer, CallsTheCallbackPeriodicallyUntilStopped) {
    CDxMTimer timer;
    std::atomic<int> nTicks{0};
    const uint32_t nId = timer.Start(1, &Count, &nTicks);
    EXPECT_NE(nId, 0u);
    EXPECT_EQ(timer.TimerId(), nId);
    ASSERT_TRUE(Reaches(nTicks, 5));
    timer.Stop();
    EXPECT_EQ(timer.TimerId(), 0u);
    // No tick may land in the 5 ms after Stop returns.
    const int nAfterStop = nTicks;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(nTicks, nAfterStop);
}

TEST(DxMTimer, PeriodIsKept) {
    CDxMTimer timer;
    std::atomic<int> nTicks{0};
    const auto start = std::chrono::steady_clock::now();
    timer.Start(20, &Count, &nTicks);
    ASSERT_TRUE(Reaches(nTicks, 3));
    timer.Stop();
    // Three ticks at 20 ms taking at least 60 ms means the first tick comes after a full period,
    // not at Start.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

TEST(DxMTimer, StartingARunningTimerReplacesIt) {
    CDxMTimer timer;
    std::atomic<int> nFirst{0};
    std::atomic<int> nSecond{0};
    const uint32_t nFirstId = timer.Start(1, &Count, &nFirst);
    ASSERT_TRUE(Reaches(nFirst, 1));
    const uint32_t nSecondId = timer.Start(1, &Count, &nSecond);
    // Read just after the second Start: the first counter must not move after this point.
    const int nFirstFinal = nFirst;
    EXPECT_NE(nSecondId, nFirstId);
    ASSERT_TRUE(Reaches(nSecond, 3));
    EXPECT_EQ(nFirst, nFirstFinal);
}

// Closing the dialog stops a timer that may never have run, or ran and
// stopped already: nothing is joined twice.
TEST(DxMTimer, StopWithoutARunningTimerDoesNothing) {
    CDxMTimer timer;
    timer.Stop();
    EXPECT_EQ(timer.TimerId(), 0u);
    std::atomic<int> nTicks{0};
    timer.Start(1, &Count, &nTicks);
    ASSERT_TRUE(Reaches(nTicks, 1));
    timer.Stop();
    timer.Stop();
    EXPECT_EQ(timer.TimerId(), 0u);
}

// A message that arrives mid-period is polled at once; the period goes on.
TEST(DxMTimer, KickTicksAtOnceBetweenPeriods) {
    CDxMTimer timer;
    timer.Kick(); // not running: nothing happens
    std::atomic<int> nTicks{0};
    const auto start = std::chrono::steady_clock::now();
    timer.Start(60000, &Count, &nTicks);
    for (int i = 1; i <= 3; ++i) {
        timer.Kick();
        ASSERT_TRUE(Reaches(nTicks, i));
    }
    // With a 60 s period only the kicks can tick; the 30 s bound keeps them well short of a
    // period.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    timer.Stop();
    // Exactly three: each kick adds one tick, and no period tick came.
    EXPECT_EQ(nTicks, 3);
}
