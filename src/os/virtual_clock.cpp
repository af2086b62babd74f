#include "os/virtual_clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tarvo {

VirtualClock::VirtualClock() {
  deadlockHandler_ = [](const std::string& msg) {
    std::fprintf(stderr, "virtual clock: %s\n", msg.c_str());
    std::abort();
  };
}

VirtualClock::~VirtualClock() = default;

int64_t VirtualClock::now() {
  std::lock_guard<std::mutex> lock(mutex_);
  return now_;
}

void VirtualClock::registerThread(std::thread::id id) {
  std::lock_guard<std::mutex> lock(mutex_);
  threads_[id] = Waiter{};
}

void VirtualClock::unregisterThread(std::thread::id id) {
  std::string deadlock;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.erase(id);
    // The leaving thread may have been the only one running.
    maybeAdvanceLocked(&deadlock);
  }
  if (!deadlock.empty()) deadlockHandler_(deadlock);
}

void VirtualClock::setDeadlockHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  deadlockHandler_ = std::move(handler);
}

void VirtualClock::releaseWaitersLocked() {
  for (auto& [id, w] : threads_) w.blocked = false;
  changed_.notify_all();
}

bool VirtualClock::maybeAdvanceLocked(std::string* deadlock) {
  if (threads_.empty()) return false;
  int64_t earliest = kForever;
  for (auto& [id, w] : threads_) {
    if (!w.blocked) return false;
    earliest = std::min(earliest, w.deadline);
  }
  if (earliest == kForever) {
    *deadlock = "every registered thread waits without a deadline";
    return false;
  }
  if (earliest > now_) now_ = earliest;
  releaseWaitersLocked();
  return true;
}

bool VirtualClock::waitUntil(int64_t deadline, const std::function<bool()>& ready) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto self = threads_.find(std::this_thread::get_id());
  if (self == threads_.end()) {
    // An unregistered thread does not hold time back; it waits like on a real
    // clock for time that registered threads move.
    while (!(ready && ready()) && now_ < deadline) changed_.wait(lock);
    return ready && ready();
  }
  for (;;) {
    if (ready && ready()) return true;
    if (now_ >= deadline) return false;
    self->second.blocked = true;
    self->second.deadline = deadline;
    std::string deadlock;
    if (!maybeAdvanceLocked(&deadlock)) {
      if (!deadlock.empty()) {
        auto handler = deadlockHandler_;
        lock.unlock();
        handler(deadlock);
        lock.lock();
        self = threads_.find(std::this_thread::get_id());
        continue;
      }
      changed_.wait(lock, [&] { return !self->second.blocked; });
    }
    self->second.blocked = false;
  }
}

void VirtualClock::wake() {
  std::lock_guard<std::mutex> lock(mutex_);
  releaseWaitersLocked();
}

void VirtualClock::advance(int64_t ticks) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ += ticks;
  releaseWaitersLocked();
}

ScopedVirtualClock::ScopedVirtualClock() : previous_(&processClock()) {
  setProcessClock(&clock_);
  clock_.registerThread(std::this_thread::get_id());
}

ScopedVirtualClock::~ScopedVirtualClock() {
  clock_.unregisterThread(std::this_thread::get_id());
  setProcessClock(previous_);
}

}  // namespace tarvo
