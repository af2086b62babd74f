// How the waits of HiTimer keep a thread's window messages flowing, without
// depending on the window toolkit: the toolkit installs a pump for each thread
// that has a message queue. A thread without a pump (a flash worker) just sleeps.
#pragma once
#include <cstdint>

namespace tarvo {

class MessagePump {
 public:
  virtual ~MessagePump() = default;
  // Processes the calling thread's pending messages once; never blocks.
  virtual void processPending() = 0;
  // Blocks until a message for the calling thread is pending or the process
  // clock reaches `deadline` (Clock::kForever: no deadline). Never spins.
  virtual void waitForMessage(int64_t deadline) = 0;
};

// The pump of the calling thread, or null.
MessagePump* threadMessagePump();
// Installs (or, with null, removes) the calling thread's pump.
void setThreadMessagePump(MessagePump* pump);

// Processes the calling thread's pending messages once (nothing without a pump).
void processPendingMessages();
// Waits until the process clock reaches `deadline`, processing the calling
// thread's messages as they arrive and sleeping in between.
void waitProcessingMessages(int64_t deadline);

}  // namespace tarvo
