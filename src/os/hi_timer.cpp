#include "os/hi_timer.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "os/clock.h"
#include "os/message_pump.h"

namespace tarvo {

HiTimer::HiTimer() : HiTimer(processClock()) {}

HiTimer::HiTimer(Clock& clock) : clock_(&clock) {
  frequency = clock_->frequency();
  if (frequency <= 0) {
    unavailable = true;
    return;
  }
  // Calibrate: what one start/stop pair costs is subtracted from every lap.
  startCount = clock_->now();
  Stop();
  overhead = accumulated;
  startCount = stopCount = accumulated = 0;
}

HiTimer::~HiTimer() {
  if (!unavailable && running()) Stop();
}

void HiTimer::Start(bool reset) {
  if (unavailable) return;
  if (reset) Reset();
  startCount = clock_->now();
}

void HiTimer::Stop() {
  if (unavailable) return;
  stopCount = clock_->now();
  accumulated += stopCount - startCount - overhead;
  startCount = 0;
}

void HiTimer::Reset() {
  if (running()) Stop();
  accumulated = 0;
}

double HiTimer::LapSeconds() {
  if (unavailable || !running()) return 0.0;
  stopCount = clock_->now();
  return double(stopCount - startCount - overhead) / double(frequency);
}

double HiTimer::TotalSeconds() const {
  if (unavailable) return 0.0;
  if (!running()) return double(accumulated) / double(frequency);
  return double(accumulated + stopCount - startCount - overhead) / double(frequency);
}

void HiTimer::wait(double seconds) {
  if (unavailable) {
    // Without a counter every reading is 0 and the wait would never end:
    // fall back to a plain sleep of the same length.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    return;
  }
  Start(true);
  // The end is decided in whole ticks (rounded up), so that floating-point
  // rounding can neither end the wait early nor keep it from ending.
  const double ticks = seconds > 0 ? std::ceil(seconds * double(frequency)) : 0.0;
  const int64_t deadline = startCount + overhead + int64_t(ticks);
  for (;;) {
    processPendingMessages();
    LapSeconds();  // keeps the last reading current, as a polling wait would
    if (clock_->now() >= deadline) break;
    // Sleep until a message arrives or the deadline passes.
    if (MessagePump* pump = threadMessagePump())
      pump->waitForMessage(deadline);
    else
      clock_->waitUntil(deadline, {});
  }
  Stop();
}

void HiTimer::WaitSeconds(double seconds) { wait(seconds); }
void HiTimer::WaitMilliseconds(double milliseconds) { wait(milliseconds / 1000.0); }

}  // namespace tarvo
