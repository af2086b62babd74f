// The real clock on Windows: QueryPerformanceCounter.
#include <windows.h>

#include "os/real_clock.h"

namespace tarvo {
namespace {

class Win32Clock : public RealClockBase {
 public:
  Win32Clock() {
    LARGE_INTEGER f;
    frequency_ = QueryPerformanceFrequency(&f) ? f.QuadPart : 0;
  }
  int64_t frequency() const override { return frequency_; }
  int64_t now() override {
    LARGE_INTEGER c;
    return QueryPerformanceCounter(&c) ? c.QuadPart : 0;
  }

 private:
  int64_t frequency_ = 0;
};

}  // namespace

std::unique_ptr<Clock> makeRealClock() { return std::make_unique<Win32Clock>(); }

}  // namespace tarvo
