#include "os/clock.h"

#include <atomic>

namespace tarvo {

namespace {
std::atomic<Clock*> g_clock{nullptr};

Clock& realClock() {
  static std::unique_ptr<Clock> clock = makeRealClock();
  return *clock;
}
}  // namespace

Clock& processClock() {
  Clock* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : realClock();
}

void setProcessClock(Clock* clock) { g_clock.store(clock, std::memory_order_release); }

struct ClockThread::Shared {
  Clock* clock = nullptr;
  std::atomic<bool> registered{false};
  std::atomic<bool> finished{false};
};

ClockThread::ClockThread(std::function<void()> body) : shared_(std::make_shared<Shared>()) {
  shared_->clock = &processClock();
  thread_ = std::thread([shared = shared_, body = std::move(body)] {
    // Run only once the parent has registered this thread.
    shared->clock->waitUntil(Clock::kForever, [&] { return shared->registered.load(); });
    body();
    // Tell the joiner first: once unregistered, this thread no longer holds time.
    shared->finished = true;
    shared->clock->wake();
    shared->clock->unregisterThread(std::this_thread::get_id());
  });
  shared_->clock->registerThread(thread_.get_id());
  shared_->registered = true;
  shared_->clock->wake();
}

ClockThread::~ClockThread() {
  if (thread_.joinable()) join();
}

void ClockThread::join() {
  shared_->clock->waitUntil(Clock::kForever, [&] { return shared_->finished.load(); });
  thread_.join();
}

}  // namespace tarvo
