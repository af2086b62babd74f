// The test clock. Time moves only when every registered thread is blocked in
// one of the clock's waits; it then jumps to the earliest deadline among them.
// A thread waiting for another (a message, a hand-over) waits on the clock too,
// so it counts as blocked. When every registered thread waits without a
// deadline nothing can ever move again: the clock reports the deadlock through
// its handler (by default it aborts with a message) instead of hanging a test.
#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "os/clock.h"

namespace tarvo {

class VirtualClock : public Clock {
 public:
  static constexpr int64_t kFrequency = 1'000'000'000;  // ticks are nanoseconds

  VirtualClock();
  ~VirtualClock() override;

  int64_t frequency() const override { return kFrequency; }
  int64_t now() override;
  bool waitUntil(int64_t deadline, const std::function<bool()>& ready) override;
  void wake() override;
  bool isVirtual() const override { return true; }
  void registerThread(std::thread::id id) override;
  void unregisterThread(std::thread::id id) override;

  // Moves time by hand (a test standing in for time passing elsewhere).
  void advance(int64_t ticks);
  void advanceMs(double ms) { advance(ticksFromMs(ms)); }
  double seconds() { return double(now()) / double(kFrequency); }
  // Called (with the clock's lock released) when every registered thread waits
  // for ever. The default prints the message and aborts.
  void setDeadlockHandler(std::function<void(const std::string&)> handler);

 private:
  struct Waiter {
    bool blocked = false;
    int64_t deadline = kForever;
  };
  // With the lock held: when every registered thread is blocked, move time to
  // the earliest deadline and make every waiter look again.
  bool maybeAdvanceLocked(std::string* deadlock);
  void releaseWaitersLocked();

  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t now_ = kFrequency;  // starts at 1 s: a counter value of 0 means "not running" to HiTimer
  std::map<std::thread::id, Waiter> threads_;
  std::function<void(const std::string&)> deadlockHandler_;
};

// Installs a virtual clock as the process clock and registers the calling
// thread, for the lifetime of a test.
class ScopedVirtualClock {
 public:
  ScopedVirtualClock();
  ~ScopedVirtualClock();
  VirtualClock& clock() { return clock_; }
  VirtualClock* operator->() { return &clock_; }

 private:
  VirtualClock clock_;
  Clock* previous_;
};

}  // namespace tarvo
