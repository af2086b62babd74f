// The MTK and direct port paths: the worker hands the job to the path object,
// with its callbacks, and runs neither the ATAPI tray cycles nor the verify.
#include <atomic>
#include <thread>

#include "fake_paths.h"
#include "package/scramble.h"
#include "worker_fixture.h"

namespace tarvo::test {
namespace {

class OtherPaths : public WorkerTest {
 protected:
  // A job that also names an ATAPI device with cycles and verify switched on:
  // neither may be used on these paths.
  STRUCT_THREAD_PARAMETER jobWithAtapiExtras(std::vector<uint8_t>& bytes) {
    makeDrive(standardDriveConfig());
    auto job = jobFor(bytes);
    job.plainImage = false;
    job.keyTable = table.data();
    job.keySum = 0x5A;
    job.trayCycles = 2;
    job.verifyAfterFlash = true;
    job.mtkParam.onProgress = [this](int p) {
      progress.push_back(p);
      calledOnWorker = calledOnWorker && std::this_thread::get_id() != windowThread;
    };
    job.mtkParam.onMessage = [this](const std::string& m) { messages.push_back(m); };
    return job;
  }
  std::vector<uint8_t> descrambled(std::vector<uint8_t> bytes) {
    descrambleImage(bytes, std::span<const uint8_t, pkg::kKeyTableSize>(table.data(), pkg::kKeyTableSize), 0x5A);
    return bytes;
  }

  std::vector<uint8_t> table = keyTableOf();
  std::vector<int> progress;
  std::vector<std::string> messages;
  bool calledOnWorker = true;
  std::thread::id windowThread = std::this_thread::get_id();
};

TEST_F(OtherPaths, MtkPathPreparesADescrambledCopyAndRunsIt) {
  struct Case {
    const char* name;
    uint8_t outcome;
  };
  for (const Case c : {Case{"success", 0}, Case{"sequence fails", 7}}) {
    SCOPED_TRACE(c.name);
    auto bytes = imageOf(0x40000);
    const auto expected = descrambled(bytes);
    auto job = jobWithAtapiExtras(bytes);
    FakeMtkPath mtk;
    mtk.outcome = c.outcome;
    job.mtkDriver = &mtk;
    job.useMtkPath = true;
    job.mtkParam.image = nullptr;
    job.mtkParam.dumpFileName = "dump.bin";
    job.mtkParam.length = uint32_t(bytes.size());
    job.mtkParam.writeOperation = true;
    job.mtkParam.preserve = true;
    job.mtkParam.preserveStart = 0x10000;
    job.mtkParam.preserveLength = 0x2000;
    run(job);
    EXPECT_EQ(mtk.calls, (std::vector<std::string>{"PrepareFlash", "RunFlash"}));
    EXPECT_EQ(mtk.resultAtPrepare, 0) << "result reset before the flash";
    EXPECT_EQ(mtk.result(), c.outcome);
    EXPECT_EQ(mtk.prepared.image, bytes.data()) << "the worker's image goes in";
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(mtk.prepared.dumpFileName, "dump.bin");
    EXPECT_EQ(mtk.prepared.length, 0x40000u);
    EXPECT_TRUE(mtk.prepared.writeOperation);
    EXPECT_TRUE(mtk.prepared.preserve);
    EXPECT_EQ(mtk.prepared.preserveStart, 0x10000u);
    EXPECT_EQ(mtk.prepared.preserveLength, 0x2000u);
    EXPECT_EQ(progress, std::vector<int>{100});
    EXPECT_EQ(messages, std::vector<std::string>{"Writing"});
    EXPECT_TRUE(calledOnWorker);
    EXPECT_TRUE(drive->log().empty()) << "no tray cycles, no verify";
    EXPECT_EQ(device->resultCode, 0x77) << "the ATAPI device is not this path's";
    progress.clear();
    messages.clear();
  }
}

TEST_F(OtherPaths, MtkPathWinsOverTheDirectPortPath) {
  auto bytes = imageOf(0x1000);
  auto job = jobWithAtapiExtras(bytes);
  FakeMtkPath mtk;
  FakeSerialPath serial;
  job.mtkDriver = &mtk;
  job.serialDriver = &serial;
  job.useMtkPath = job.useSerialPath = true;
  run(job);
  EXPECT_EQ(mtk.calls.size(), 2u);
  EXPECT_TRUE(serial.calls.empty());
}

TEST_F(OtherPaths, DirectPortPathFlashesTheImageAsGivenWithTheCallbacks) {
  struct Case {
    const char* name;
    uint8_t outcome;
  };
  for (const Case c : {Case{"success", 0}, Case{"sequence fails", 3}}) {
    SCOPED_TRACE(c.name);
    auto bytes = imageOf(0x40000);
    const auto original = bytes;
    auto job = jobWithAtapiExtras(bytes);
    FakeSerialPath serial;
    serial.outcome = c.outcome;
    job.serialDriver = &serial;
    job.useSerialPath = true;
    run(job);
    EXPECT_EQ(serial.calls, (std::vector<std::string>{"setMessageCallback", "setProgressCallback", "SetImage",
                                                      "FlashSelectedDrive(true)"}));
    EXPECT_EQ(serial.image, bytes.data());
    EXPECT_EQ(serial.size, int32_t(bytes.size()));
    EXPECT_EQ(serial.imageAtSet, original) << "not descrambled";
    EXPECT_EQ(serial.result(), c.outcome);
    EXPECT_EQ(progress, std::vector<int>{50});
    EXPECT_EQ(messages, std::vector<std::string>{"Erasing"});
    EXPECT_TRUE(calledOnWorker);
    EXPECT_TRUE(drive->log().empty()) << "no tray cycles, no verify";
    progress.clear();
    messages.clear();
  }
}

TEST_F(OtherPaths, MtkPathWithoutKeyTableDoesNotFlashAScrambledImage) {
  auto bytes = imageOf(0x1000);
  auto job = jobWithAtapiExtras(bytes);
  job.keyTable = nullptr;
  FakeMtkPath mtk;
  job.mtkDriver = &mtk;
  job.useMtkPath = true;
  run(job);
  EXPECT_TRUE(mtk.calls.empty());
  EXPECT_NE(mtk.result(), 0);
}

}  // namespace
}  // namespace tarvo::test
