// The MTK flash as the update runs it: a worker thread takes the job, the
// MtkDriver writes the drive's chip through the driver model, and the
// callbacks come on the worker thread (the window takes them over itself).
#include <gtest/gtest.h>

#include <thread>

#include "mtk/mtk_flash_results.h"
#include "mtk_flash_fixture.h"
#include "ui/application.h"
#include "ui/headless_toolkit.h"
#include "update/parser.h"

namespace tarvo::test {
namespace {

struct WorkerCase {
  const char* name;
  const char* chip;
  uint8_t result;
};

class MtkWorker : public ::testing::TestWithParam<WorkerCase> {
 protected:
  void SetUp() override { ui::application().reset(); }
  void TearDown() override { ui::application().reset(); }
};

TEST_P(MtkWorker, WorkerRunsTheSequenceAndLeavesItsResultInTheDriver) {
  const WorkerCase& c = GetParam();
  MtkRig rig({.chip = catalogueChip(c.chip)});  // the virtual clock first
  ui::HeadlessToolkit tk;
  rig.chip().fillAll(0x44);
  auto image = patternImage(0x2000);
  const auto expected = image;
  rig.driver().setResult(0x77);  // left over from an earlier flash

  const std::thread::id windowThread = std::this_thread::get_id();
  bool onWorker = true;
  std::vector<int> progress;
  std::vector<std::string> messages;
  STRUCT_THREAD_PARAMETER job;
  job.mtkDriver = &rig.driver();
  job.useMtkPath = true;
  job.image = image.data();
  job.imageSize = int32_t(image.size());
  job.plainImage = true;
  job.mtkParam.length = uint32_t(image.size());
  job.mtkParam.writeOperation = true;
  job.mtkParam.onProgress = [&](int p) {
    progress.push_back(p);
    onWorker = onWorker && std::this_thread::get_id() != windowThread;
  };
  job.mtkParam.onMessage = [&](const std::string& m) {
    messages.push_back(m);
    onWorker = onWorker && std::this_thread::get_id() != windowThread;
  };
  {
    Parser worker(job, {}, false);
    worker.waitFor();
  }
  EXPECT_EQ(rig.driver().result(), c.result);
  EXPECT_TRUE(onWorker);
  EXPECT_EQ(messages.back(), "SetDMAMode ...");
  const auto content = rig.chip().content();
  if (c.result == kMtkResultOk) {
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), content.begin()));
    EXPECT_EQ(progress.back(), 100);
  } else {
    EXPECT_TRUE(std::all_of(content.begin(), content.end(), [](uint8_t b) { return b == 0x44; }));
    EXPECT_TRUE(progress.empty());
  }
  // The rescan at the end found the drive again.
  EXPECT_TRUE(rig.driver().presentFlag(0));
}

INSTANTIATE_TEST_SUITE_P(Chips, MtkWorker,
                         ::testing::Values(WorkerCase{"KnownChip", "W29C020", kMtkResultOk},
                                           WorkerCase{"UnknownChip", "AM29LV008BB", kMtkResultUnknownChip}),
                         [](const ::testing::TestParamInfo<WorkerCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tarvo::test
