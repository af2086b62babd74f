#include "os/message_pump.h"

#include "os/clock.h"

namespace tarvo {

namespace {
thread_local MessagePump* t_pump = nullptr;
}

MessagePump* threadMessagePump() { return t_pump; }
void setThreadMessagePump(MessagePump* pump) { t_pump = pump; }

void processPendingMessages() {
  if (t_pump) t_pump->processPending();
}

void waitProcessingMessages(int64_t deadline) {
  Clock& clock = processClock();
  for (;;) {
    if (t_pump) t_pump->processPending();
    if (clock.now() >= deadline) return;
    if (t_pump)
      t_pump->waitForMessage(deadline);
    else
      clock.waitUntil(deadline, {});
  }
}

}  // namespace tarvo
