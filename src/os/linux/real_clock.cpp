// The real clock on Linux: the monotonic clock, in nanoseconds.
#include <chrono>

#include "os/real_clock.h"

namespace tarvo {
namespace {

class MonotonicClock : public RealClockBase {
 public:
  int64_t frequency() const override { return 1'000'000'000; }
  int64_t now() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace

std::unique_ptr<Clock> makeRealClock() { return std::make_unique<MonotonicClock>(); }

}  // namespace tarvo
