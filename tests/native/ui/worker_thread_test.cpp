#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "os/clock.h"
#include "os/hi_timer.h"
#include "os/virtual_clock.h"
#include "ui/application.h"
#include "ui/headless_toolkit.h"
#include "ui/worker_thread.h"

namespace tarvo::ui {
namespace {

class WorkerTest : public ::testing::Test {
 protected:
  void SetUp() override { application().reset(); }
  void TearDown() override { application().reset(); }
  double ms() { return clock->seconds() * 1000.0 - 1000.0; }

  ScopedVirtualClock clock;
  HeadlessToolkit tk;
};

// A worker that "flashes" for a while on the process clock and records where
// its termination event ran.
class FlashWorker : public WorkerThread {
 public:
  FlashWorker(int workMs, std::atomic<int>* alive) : WorkerThread(true), workMs_(workMs), alive_(alive) {
    if (alive_) ++*alive_;
  }
  ~FlashWorker() override {
    if (alive_) --*alive_;
  }
  std::thread::id workerId;
  std::atomic<bool> returnedFromTerminate{false};
  int result = -1;

 protected:
  void execute() override {
    workerId = std::this_thread::get_id();
    processClock().sleepMs(workMs_);
    result = 0;
  }

 private:
  int workMs_;
  std::atomic<int>* alive_;
};

TEST_F(WorkerTest, OnTerminateRunsOnTheWindowThreadWhileTheWorkerWaits) {
  FlashWorker w(1500, nullptr);
  std::thread::id ranOn;
  double ranAt = -1;
  bool workerWasWaiting = false;
  w.onTerminate = [&](WorkerThread& t) {
    ranOn = std::this_thread::get_id();
    ranAt = ms();
    // The worker has not finished: it waits for this handler.
    workerWasWaiting = !t.finished();
    EXPECT_EQ(&t, &w);
  };
  EXPECT_FALSE(w.started());
  w.start();
  w.waitFor();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_NE(w.workerId, std::this_thread::get_id());
  EXPECT_TRUE(workerWasWaiting);
  EXPECT_EQ(ranAt, 1500);
  EXPECT_EQ(w.result, 0);
  EXPECT_TRUE(w.finished());
}

TEST_F(WorkerTest, SeveralWorkersCompleteInTheMessageLoopAndFreeThemselves) {
  // Like a batch of flashes: each worker's completion counts down on the window
  // thread; the last one ends the loop. The workers delete themselves.
  std::atomic<int> alive{0};
  int running = 3;
  std::vector<double> completedAt;
  const int durations[] = {2000, 500, 1200};
  for (int d : durations) {
    auto* w = new FlashWorker(d, &alive);
    w->freeOnTerminate = true;
    w->onTerminate = [&](WorkerThread&) {
      EXPECT_TRUE(tk.onWindowThread());
      completedAt.push_back(ms());
      if (--running == 0) application().terminate();
    };
    w->start();
  }
  application().run();
  EXPECT_EQ(completedAt, (std::vector<double>{500, 1200, 2000}));
  // Deleting happens on the window thread after each OnTerminate; let the
  // last deletions run.
  while (alive.load() != 0) {
    tk.processPending();
    if (alive.load() != 0) tk.waitForMessage(processClock().deadlineAfterMs(10));
  }
  EXPECT_EQ(alive.load(), 0);
}

TEST_F(WorkerTest, ValuesHandedOverReachTheWindowInOrderWithoutWaiting) {
  // A worker reporting progress: it posts each value and goes on; the window
  // thread takes them over in its loop (here, while a HiTimer wait runs).
  Form form("TMain");
  ProgressBar& bar = form.add<ProgressBar>("pbar");
  Label& percent = form.add<Label>("lblPercent");
  std::vector<int> seen;
  std::atomic<bool> workerDone{false};
  ClockThread worker([&] {
    for (int p = 0; p <= 100; p += 25) {
      postToWindowThread([&, p] {
        EXPECT_TRUE(tk.onWindowThread());
        bar.setPosition(p);
        percent.setText(std::to_string(bar.position() * 100 / bar.max()) + " %");
        seen.push_back(p);
      });
      processClock().sleepMs(100);
    }
    workerDone = true;
  });
  HiTimer wait;
  wait.WaitMilliseconds(1000);
  worker.join();
  EXPECT_TRUE(workerDone.load());
  EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75, 100}));
  EXPECT_EQ(percent.text(), "100 %");
}

TEST_F(WorkerTest, SynchronizeFromWorkerWaitsForTheWindowThread) {
  int windowValue = 0;
  std::atomic<int> readBack{-1};
  ClockThread worker([&] {
    synchronizeWithWindowThread([&] { windowValue = 42; });
    // The handler has run by now.
    synchronizeWithWindowThread([&] { readBack = windowValue; });
  });
  Form form("TMain");
  Timer& stopper = form.addTimer("stop");
  stopper.setInterval(1000);
  stopper.onTimer = [&] { application().terminate(); };
  stopper.start();
  application().run();
  worker.join();
  EXPECT_EQ(readBack.load(), 42);
}

}  // namespace
}  // namespace tarvo::ui
