#include "ui/worker_thread.h"

#include "os/message_pump.h"
#include "ui/toolkit.h"

namespace tarvo::ui {

void synchronizeWithWindowThread(const std::function<void()>& fn) {
  Toolkit& tk = toolkit();
  if (tk.onWindowThread()) {
    fn();
    return;
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  Clock& clock = processClock();
  tk.post([&fn, done, &clock] {
    fn();
    done->store(true);
    clock.wake();
  });
  clock.waitUntil(Clock::kForever, [&] { return done->load(); });
}

std::atomic<int> WorkerThread::live_{0};

WorkerThread::WorkerThread(bool createSuspended) : suspended_(createSuspended) {
  if (!suspended_) start();
}

WorkerThread::~WorkerThread() {
  // Joins (through the clock) when the thread was started.
  if (thread_) {
    thread_.reset();
    live_.fetch_sub(1);
  }
}

void WorkerThread::start() {
  if (thread_) return;
  live_.fetch_add(1);
  thread_ = std::make_unique<ClockThread>([this] { body(); });
}

void WorkerThread::body() {
  execute();
  if (onTerminate) synchronize([this] { onTerminate(*this); });
  bool freeIt = freeOnTerminate;
  finished_ = true;
  Toolkit& tk = toolkit();
  if (freeIt) {
    // The window thread deletes the object (joining this thread, which only
    // returns from here). Nothing of *this is touched after the post.
    tk.post([self = this] { delete self; });
  } else {
    // Wakes a window thread waiting in waitFor().
    tk.post([] {});
  }
  processClock().wake();
}

void WorkerThread::synchronize(const std::function<void()>& fn) { synchronizeWithWindowThread(fn); }

void WorkerThread::waitFor() {
  if (!thread_) return;
  if (hasToolkit() && toolkit().onWindowThread()) {
    Toolkit& tk = toolkit();
    while (!finished_) {
      tk.processPending();
      if (finished_) break;
      tk.waitForMessage(Clock::kForever);
    }
  }
  thread_->join();
}

}  // namespace tarvo::ui
