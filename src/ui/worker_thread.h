// A worker thread of the window toolkit: created suspended or running, with an
// OnTerminate event that runs on the window thread while the worker waits
// (synchronised), and free-on-terminate (the window thread deletes the object
// after OnTerminate). Built on ClockThread, so it takes part in virtual-time
// runs. The worker must never touch a control: it hands values over with
// synchronize (waits) or postToWindowThread (does not wait).
#pragma once
#include <atomic>
#include <functional>
#include <memory>

#include "os/clock.h"

namespace tarvo::ui {

class WorkerThread {
 public:
  // A suspended thread starts with start(); otherwise it starts at once, which
  // is only safe for a subclass whose members are ready before this base
  // constructor runs, so subclasses should pass true and call start().
  explicit WorkerThread(bool createSuspended = true);
  virtual ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void start();
  bool started() const { return thread_ != nullptr; }
  bool finished() const { return finished_.load(); }
  // Asks execute() to stop (it reads terminated()).
  void terminate() { terminated_ = true; }
  bool terminated() const { return terminated_.load(); }
  // Waits until the thread has ended. On the window thread it keeps the
  // window's messages flowing, so an OnTerminate or synchronize handed over
  // meanwhile still runs.
  void waitFor();

  // Delete the object on the window thread once OnTerminate has run. An object
  // with this set must be created with new and not be touched after start().
  bool freeOnTerminate = false;
  // Runs on the window thread after execute() returns, while the worker waits.
  std::function<void(WorkerThread&)> onTerminate;

  // Workers started and not yet destroyed, in the whole process: the program
  // must not end while one is still flashing a drive.
  static int liveCount() { return live_.load(); }

 protected:
  virtual void execute() = 0;
  // Runs fn on the window thread and waits for it (runs it directly when
  // called on the window thread).
  void synchronize(const std::function<void()>& fn);

 private:
  void body();

  bool suspended_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::unique_ptr<ClockThread> thread_;
  static std::atomic<int> live_;
};

// Runs fn on the window thread and blocks the calling worker until it has run.
void synchronizeWithWindowThread(const std::function<void()>& fn);

}  // namespace tarvo::ui
