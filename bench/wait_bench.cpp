// Measures what HiTimer's message-processing wait costs on the real clock:
// wall time against the requested pause, and the CPU time the process used
// meanwhile. A wait must sleep, not spin: well under 2 % of one core.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "os/clock.h"
#include "os/hi_timer.h"
#include "os/message_pump.h"

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A pump with no messages, so that the wait takes its message-processing path.
class IdlePump : public tarvo::MessagePump {
 public:
  void processPending() override { ++checks; }
  void waitForMessage(int64_t deadline) override {
    tarvo::processClock().waitUntil(deadline, {});
  }
  long checks = 0;
};

}  // namespace

int main() {
  IdlePump pump;
  tarvo::setThreadMessagePump(&pump);
  for (double seconds : {3.0, 1.0, 0.3}) {
    tarvo::HiTimer timer;
    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    timer.WaitSeconds(seconds);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = cpuSeconds() - cpu0;
    std::printf("WaitSeconds(%.1f): wall %.4f s, CPU %.5f s = %.3f %% of one core, %ld message checks\n",
                seconds, wall, cpu, 100.0 * cpu / wall, pump.checks);
    pump.checks = 0;
  }
  tarvo::setThreadMessagePump(nullptr);
}
