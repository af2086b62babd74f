// The clock seam. Every wait of the program goes through a Clock: the real one
// (performance counter, real sleeps) or the virtual one of the tests, on which a
// 60-second time-out takes no real time.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <thread>

namespace tarvo {

class Clock {
 public:
  static constexpr int64_t kForever = std::numeric_limits<int64_t>::max();

  virtual ~Clock() = default;
  // Counter ticks per second; 0 when the system has no counter.
  virtual int64_t frequency() const = 0;
  // Current counter value in ticks.
  virtual int64_t now() = 0;
  // Blocks the calling thread until `ready` holds (checked at the start and after
  // every wake()) or the counter reaches `deadline` (kForever: no deadline).
  // `ready` may be empty (a plain sleep). It runs with the clock's lock held: it
  // must not call wake() and must not take a lock that is held around wake().
  // Returns true when `ready` held, false on the deadline.
  virtual bool waitUntil(int64_t deadline, const std::function<bool()>& ready) = 0;
  // Something that a waiting `ready` reads has changed: waiters look again.
  // Call it after releasing your own locks.
  virtual void wake() = 0;
  // Whether time only moves when every registered thread waits (the test clock).
  virtual bool isVirtual() const { return false; }
  // Thread registration (see ClockThreadScope); no-ops on the real clock.
  virtual void registerThread(std::thread::id) {}
  virtual void unregisterThread(std::thread::id) {}

  int64_t ticksFromMs(double ms) const { return int64_t(ms * double(frequency()) / 1000.0); }
  int64_t deadlineAfterMs(double ms) { return now() + ticksFromMs(ms); }
  void sleepMs(double ms) { waitUntil(deadlineAfterMs(ms), {}); }
  double secondsSince(int64_t start) { return double(now() - start) / double(frequency()); }
};

// The clock of the process. Defaults to the real clock; tests install a virtual one.
Clock& processClock();
// Replaces the process clock (tests, demo builds). Not thread-safe: call it
// before other threads exist. Passing null restores the real clock.
void setProcessClock(Clock* clock);

// The real clock: the platform's high-resolution counter.
std::unique_ptr<Clock> makeRealClock();

// A thread that takes part in a run on the process clock. It is registered with
// the clock before it starts (a virtual clock then waits for it before moving
// time) and unregistered when its body returns. join() waits through the clock,
// so a registered thread that joins counts as waiting. On the real clock this is
// a plain thread.
class ClockThread {
 public:
  ClockThread() = default;
  explicit ClockThread(std::function<void()> body);
  ~ClockThread();  // joins
  ClockThread(ClockThread&&) = delete;
  ClockThread& operator=(ClockThread&&) = delete;

  void join();
  bool joinable() const { return thread_.joinable(); }
  std::thread::id id() const { return thread_.get_id(); }

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace tarvo
