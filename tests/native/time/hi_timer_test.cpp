#include "os/hi_timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "os/message_pump.h"
#include "os/virtual_clock.h"

namespace tarvo {
namespace {

TEST(HiTimer, NeverStartedReadsZero) {
  ScopedVirtualClock vc;
  HiTimer t;
  EXPECT_EQ(t.LapSeconds(), 0.0);
  EXPECT_EQ(t.TotalSeconds(), 0.0);
  EXPECT_FALSE(t.running());
}

TEST(HiTimer, LapsAccumulateUntilAResetStart) {
  ScopedVirtualClock vc;
  HiTimer t;
  t.Start(false);
  vc->advanceMs(1500);
  EXPECT_DOUBLE_EQ(t.LapSeconds(), 1.5);
  t.Stop();
  vc->advanceMs(10'000);  // not running: not counted
  t.Start(false);
  vc->advanceMs(250);
  t.Stop();
  EXPECT_DOUBLE_EQ(t.TotalSeconds(), 1.75);
  t.Start(true);
  vc->advanceMs(100);
  EXPECT_DOUBLE_EQ(t.LapSeconds(), 0.1);
  t.Stop();
  EXPECT_DOUBLE_EQ(t.TotalSeconds(), 0.1);
}

TEST(HiTimer, TotalWhileRunningUsesTheLastReadingOnly) {
  ScopedVirtualClock vc;
  HiTimer t;
  t.Start(true);
  vc->advanceMs(400);
  t.LapSeconds();  // reads the counter
  vc->advanceMs(600);
  EXPECT_DOUBLE_EQ(t.TotalSeconds(), 0.4);
  EXPECT_DOUBLE_EQ(t.LapSeconds(), 1.0);
}

// A pump that records when it was asked to process messages and delivers one
// message at a chosen time.
class RecordingPump : public MessagePump {
 public:
  explicit RecordingPump(VirtualClock& c) : clock_(c) {}
  void processPending() override { processedAt.push_back(clock_.now()); }
  void waitForMessage(int64_t deadline) override {
    int64_t until = deadline;
    if (!messageDelivered && messageAt < until) {
      until = messageAt;
      messageDelivered = true;
    }
    clock_.waitUntil(until, {});
  }
  VirtualClock& clock_;
  std::vector<int64_t> processedAt;
  int64_t messageAt = 0;
  bool messageDelivered = false;
};

TEST(HiTimer, WaitEndsAtItsDeadlineAndProcessesMessagesAsTheyArrive) {
  ScopedVirtualClock vc;
  RecordingPump pump(vc.clock());
  setThreadMessagePump(&pump);
  const int64_t t0 = vc->now();
  pump.messageAt = t0 + vc->ticksFromMs(1200);
  HiTimer t;
  t.WaitSeconds(3.0);
  setThreadMessagePump(nullptr);
  EXPECT_EQ(vc->now() - t0, vc->ticksFromMs(3000));
  // Once at the start, once when the message arrived, once at the deadline:
  // the wait sleeps in between instead of spinning.
  ASSERT_EQ(pump.processedAt.size(), 3u);
  EXPECT_EQ(pump.processedAt[1] - t0, vc->ticksFromMs(1200));
}

TEST(HiTimer, WaitMillisecondsWithoutAPumpSleeps) {
  ScopedVirtualClock vc;
  const int64_t t0 = vc->now();
  HiTimer t;
  t.WaitMilliseconds(300);
  EXPECT_EQ(vc->now() - t0, vc->ticksFromMs(300));
  EXPECT_FALSE(t.running());
}

}  // namespace
}  // namespace tarvo
