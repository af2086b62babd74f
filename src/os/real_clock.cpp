#include "os/real_clock.h"

#include <chrono>

namespace tarvo {

bool RealClockBase::waitUntil(int64_t deadline, const std::function<bool()>& ready) {
  std::unique_lock<std::mutex> lock(mutex_);
  const int64_t f = frequency();
  for (;;) {
    if (ready && ready()) return true;
    const int64_t t = now();
    if (t >= deadline) return false;
    if (deadline == kForever || f == 0) {
      changed_.wait(lock);
    } else {
      auto ns = std::chrono::nanoseconds(int64_t(double(deadline - t) * 1e9 / double(f)) + 1);
      changed_.wait_for(lock, ns);
    }
  }
}

void RealClockBase::wake() {
  std::lock_guard<std::mutex> lock(mutex_);
  changed_.notify_all();
}

}  // namespace tarvo
