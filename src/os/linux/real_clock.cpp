// The real clock on Linux: the monotonic clock, in nanoseconds. Waits sleep on a condition variable (never spin).
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "os/clock.h"

namespace tarvo {
namespace {

class RealClock : public Clock {
 public:
  RealClock() {
    frequency_ = 1'000'000'000;
  }
  int64_t frequency() const override { return frequency_; }
  int64_t now() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  bool waitUntil(int64_t deadline, const std::function<bool()>& ready) override {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (ready && ready()) return true;
      int64_t t = now();
      if (t >= deadline) return false;
      if (deadline == kForever || frequency_ == 0) {
        changed_.wait(lock);
      } else {
        auto ns = std::chrono::nanoseconds(int64_t(double(deadline - t) * 1e9 / double(frequency_)) + 1);
        changed_.wait_for(lock, ns);
      }
    }
  }
  void wake() override {
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
  }

 private:
  int64_t frequency_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace

std::unique_ptr<Clock> makeRealClock() { return std::make_unique<RealClock>(); }

}  // namespace tarvo
