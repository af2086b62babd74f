#include "os/virtual_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "os/clock.h"
#include "os/hi_timer.h"

namespace tarvo {
namespace {

TEST(VirtualClock, SleepOfTheOnlyThreadJumpsStraightToItsDeadline) {
  ScopedVirtualClock vc;
  const int64_t t0 = vc->now();
  vc->sleepMs(60'000);
  EXPECT_EQ(vc->now() - t0, vc->ticksFromMs(60'000));
}

TEST(VirtualClock, TimeWaitsForARunningThread) {
  ScopedVirtualClock vc;
  std::atomic<bool> release{false};
  std::atomic<int64_t> seenByWorker{0};
  const int64_t t0 = vc->now();
  ClockThread worker([&] {
    // Busy with work that takes no clock time, then waits for the main thread.
    while (!release.load()) std::this_thread::yield();
    seenByWorker = vc->now();
    vc->sleepMs(5);
  });
  // Main sleeps 1 s: time cannot move while the worker is running.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  vc->sleepMs(1000);
  worker.join();
  releaser.join();
  EXPECT_EQ(seenByWorker.load(), t0);
  EXPECT_EQ(vc->now() - t0, vc->ticksFromMs(1000));
}

TEST(VirtualClock, TwoSleepersWakeInDeadlineOrder) {
  ScopedVirtualClock vc;
  const int64_t t0 = vc->now();
  std::atomic<int64_t> workerWoke{0};
  ClockThread worker([&] {
    vc->sleepMs(300);
    workerWoke = vc->now();
  });
  vc->sleepMs(1000);
  worker.join();
  EXPECT_EQ(workerWoke.load() - t0, vc->ticksFromMs(300));
  EXPECT_EQ(vc->now() - t0, vc->ticksFromMs(1000));
}

TEST(VirtualClock, ReadyPredicateEndsAWaitBeforeItsDeadline) {
  ScopedVirtualClock vc;
  std::atomic<bool> flag{false};
  const int64_t t0 = vc->now();
  ClockThread worker([&] {
    vc->sleepMs(250);
    flag = true;
    vc->wake();
  });
  EXPECT_TRUE(vc->waitUntil(vc->deadlineAfterMs(10'000), [&] { return flag.load(); }));
  worker.join();
  EXPECT_EQ(vc->now() - t0, vc->ticksFromMs(250));
}

TEST(VirtualClock, EveryThreadWaitingForEverIsReportedAsDeadlock) {
  ScopedVirtualClock vc;
  std::atomic<int> reports{0};
  std::atomic<bool> give{false};
  vc->setDeadlockHandler([&](const std::string&) {
    ++reports;
    give = true;  // let the wait below end so that the test can finish
  });
  vc->waitUntil(Clock::kForever, [&] { return give.load(); });
  EXPECT_EQ(reports.load(), 1);
}

TEST(VirtualClock, AdvanceByHandMovesTime) {
  ScopedVirtualClock vc;
  const int64_t t0 = vc->now();
  vc->advanceMs(1500);
  EXPECT_EQ(vc->now() - t0, vc->ticksFromMs(1500));
}

}  // namespace
}  // namespace tarvo
