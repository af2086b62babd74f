// The real clock's waiting, shared by the platforms: a condition variable
// that sleeps until the deadline or a wake() (never spins). A platform supplies
// only its counter (frequency and now).
#pragma once
#include <condition_variable>
#include <mutex>

#include "os/clock.h"

namespace tarvo {

class RealClockBase : public Clock {
 public:
  bool waitUntil(int64_t deadline, const std::function<bool()>& ready) override;
  void wake() override;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace tarvo
