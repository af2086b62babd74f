// The batch without its window: the messages it sends (progress and status
// handed over from the worker, each slot's end with its result, one batch
// end), the completion held back until the start loop ends, and the slots
// that fail before a worker.
#include <string>
#include <variant>
#include <vector>

#include "fake_path_drivers.h"
#include "update/parser.h"
#include "update/update_batch.h"
#include "update_fixture.h"

namespace tarvo::test {
namespace {

// A message as text, so a test can compare whole sequences.
std::string describe(const BatchMessage& m) {
  if (const auto* p = std::get_if<BatchProgress>(&m)) return "progress " + std::to_string(p->percent);
  if (const auto* s = std::get_if<BatchStatus>(&m)) return "status " + s->text;
  if (const auto* f = std::get_if<SlotFinished>(&m))
    return "slot " + std::to_string(f->slot) + " " + std::to_string(f->resultCode);
  const auto& d = std::get<BatchDone>(m);
  return std::string("done ") + (d.success ? "ok" : "failed") + (d.refusedWithoutReleaseData ? " refused" : "");
}

struct BatchRig : UpdateRig {
  BatchRig() {
    mtk.slots[0] = pathRecord("KORVANEX", "DVD RW DRIVE", "1.00");
    mtk.SelectDrive(0);
  }
  FakeMtkDriver mtk;
  std::vector<std::string> messages;
  UpdateBatch batch{[](int) { return std::unique_ptr<AtapiDevice>(); },
                    [this](const BatchMessage& m) { messages.push_back(describe(m)); }};
  BatchPaths mtkPath{AccessPath::Mtk, nullptr, &mtk, nullptr};
};

TEST(UpdateBatchMessages, MtkWorkerReportsThenItsSlotThenTheBatch) {
  struct Row {
    uint8_t outcome;
    const char* done;
  } rows[] = {{0, "done ok"}, {13, "done failed"}};
  for (const auto& r : rows) {
    BatchRig rig;
    rig.mtk.outcome = r.outcome;
    ASSERT_TRUE(rig.batch.begin(rig.mtkPath, FlashOptions{}));
    EXPECT_FALSE(rig.batch.begin(rig.mtkPath, FlashOptions{}));  // one batch at a time
    rig.batch.addSelectedDrive();
    ASSERT_EQ(rig.batch.prepareSlot(0, rig.writer()), UpdateBatch::SlotState::Ready);
    rig.batch.startWorker(0);
    EXPECT_EQ(rig.batch.running(), 1);
    EXPECT_TRUE(rig.batch.endStarting());
    rig.batch.waitForWorkers();
    EXPECT_EQ(rig.messages, (std::vector<std::string>{"status Erasing flash", "progress 40",
                                                       "slot 0 " + std::to_string(r.outcome), r.done}));
    EXPECT_EQ(rig.mtk.prepared.length, kImageSize);
    ASSERT_TRUE(rig.batch.lastResult());
    EXPECT_EQ(rig.batch.lastResult()->success, r.outcome == 0);
    // Busy until the window has taken the outcome in.
    EXPECT_TRUE(rig.batch.busy());
    rig.batch.close();
    EXPECT_TRUE(rig.batch.begin(rig.mtkPath, FlashOptions{}));
  }
}

// A worker that ends while later slots are still being started counts down
// only; the batch completes once the start loop has ended.
TEST(UpdateBatchMessages, CompletionWaitsForTheEndOfTheStartLoop) {
  BatchRig rig;
  ASSERT_TRUE(rig.batch.begin(rig.mtkPath, FlashOptions{}));
  rig.batch.addSelectedDrive();
  ASSERT_EQ(rig.batch.prepareSlot(0, rig.writer()), UpdateBatch::SlotState::Ready);
  rig.batch.startWorker(0);
  rig.pumpFor(1000);
  EXPECT_EQ(ui::WorkerThread::liveCount(), 0);
  EXPECT_EQ(rig.batch.running(), 0);
  EXPECT_EQ(rig.messages.back(), "slot 0 0");
  EXPECT_FALSE(rig.batch.lastResult());
  EXPECT_TRUE(rig.batch.endStarting());
  rig.batch.completeIfNoWorkerLeft();
  EXPECT_EQ(rig.messages.back(), "done ok");
}

// Slots that fail before a worker: nothing to wait for, and the batch fails;
// a batch with no slot at all is over without a message.
TEST(UpdateBatchMessages, SlotsThatFailBeforeAWorker) {
  {
    BatchRig rig;  // the selected drive's group has no image
    rig.mtk.slots[0].group = 3;
    ASSERT_TRUE(rig.batch.begin(rig.mtkPath, FlashOptions{}));
    rig.batch.addSelectedDrive();
    EXPECT_EQ(rig.batch.prepareSlot(0, rig.writer()), UpdateBatch::SlotState::Failed);
    EXPECT_TRUE(rig.batch.endStarting());
    rig.batch.completeIfNoWorkerLeft();
    EXPECT_EQ(rig.messages, (std::vector<std::string>{"slot 0 42", "done failed"}));
    EXPECT_EQ(rig.mtk.calls, (std::vector<std::string>{"SelectDrive(0)"}));  // no flash
  }
  {
    BatchRig rig;  // an ATAPI slot whose device object could not be made
    ASSERT_TRUE(rig.batch.begin(BatchPaths{}, FlashOptions{}));
    rig.batch.addAtapiDrive(0, rig.mtk.slots[0]);
    EXPECT_EQ(rig.batch.count(), 1);
    EXPECT_EQ(rig.batch.prepareSlot(0, rig.writer()), UpdateBatch::SlotState::NoDevice);
    EXPECT_FALSE(rig.batch.endStarting());
    EXPECT_FALSE(rig.batch.busy());
    EXPECT_TRUE(rig.messages.empty());
  }
}

}  // namespace
}  // namespace tarvo::test
