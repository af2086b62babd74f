// HiTimer: the stopwatch on the high-resolution counter (the process clock).
// It times drive commands, bounds ready waits and provides the protocol's
// pauses. Its waits keep the calling thread's messages flowing, sleeping
// between checks instead of spinning a core.
#pragma once
#include <cstdint>

namespace tarvo {

class Clock;

class HiTimer {
 public:
  HiTimer();  // on the process clock
  explicit HiTimer(Clock& clock);
  ~HiTimer();
  HiTimer(const HiTimer&) = delete;
  HiTimer& operator=(const HiTimer&) = delete;

  // Starts a lap; with reset, the accumulated laps are discarded first.
  void Start(bool reset);
  // Ends the lap and adds it (less the calibrated overhead) to the total.
  void Stop();
  void Reset();
  // The running lap only, in seconds; 0 when not running.
  double LapSeconds();
  // The accumulated laps (and, while running, the lap up to the last reading).
  double TotalSeconds() const;
  // Pauses the calling thread, processing its pending messages meanwhile.
  void WaitSeconds(double seconds);
  void WaitMilliseconds(double milliseconds);

  bool running() const { return startCount != 0; }
  bool isUnavailable() const { return unavailable; }

 private:
  void wait(double seconds);

  Clock* clock_;
  int64_t frequency = 0;
  int64_t startCount = 0;  // 0: not running
  int64_t stopCount = 0;
  int64_t accumulated = 0;
  int64_t overhead = 0;
  bool unavailable = false;
};

// The start-up probe for IsWow64Process and the query built on it: true when the
// process is a 32-bit process on 64-bit Windows. False where the function is
// missing, where the call fails, and on every other platform.
bool queryIsWow64();

}  // namespace tarvo
