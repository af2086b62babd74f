// The worker on the ATAPI path: which download an image takes, when it is
// descrambled, the result codes, the tray cycles, the placeholder guard and
// the completion event.
#include <algorithm>
#include <thread>

#include "package/scramble.h"
#include "release/release_data.h"
#include "worker_fixture.h"

namespace tarvo::test {
namespace {

enum class Route { Profile, Banks, Legacy, ModelBlocks };

struct RouteCase {
  const char* name;
  bool modelDrive;
  bool chipId;  // the drive names its flash chip
  uint32_t size;
  bool plainImage;
  bool descrambled;
  Route route;
};

class WorkerRoute : public WorkerTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(WorkerRoute, ImageTakesItsDownloadAndLandsAsExpected) {
  const RouteCase& c = GetParam();
  auto config = c.modelDrive ? modelDriveConfig() : standardDriveConfig();
  if (!c.chipId) config.flashId.reset();
  makeDrive(config);
  auto bytes = c.modelDrive ? modelImageOf(c.size) : imageOf(c.size);
  const auto original = bytes;
  auto table = keyTableOf();
  auto job = jobFor(bytes);
  job.plainImage = c.plainImage;
  job.keyTable = table.data();
  job.keySum = 0x1234'5600 + 0xC3;

  EXPECT_EQ(run(job), 0);

  auto expected = original;
  if (c.descrambled)
    descrambleImage(expected, std::span<const uint8_t, pkg::kKeyTableSize>(table.data(), pkg::kKeyTableSize), 0xC3);
  if (c.descrambled) {
    ASSERT_NE(expected, original) << "the key table must change the image";
  }
  EXPECT_EQ(bytes, expected) << "the worker's copy";
  ASSERT_GE(drive->flash().size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), drive->flash().begin())) << "the drive's flash";

  EXPECT_EQ(count(0xFA) > 0, c.route == Route::ModelBlocks);
  EXPECT_EQ(count(0xF2) > 0, c.route == Route::Legacy);
  const bool committed = std::any_of(drive->log().begin(), drive->log().end(),
                                     [](const sim::CommandRecord& r) { return r.opcode() == 0x3B && r.cdb[9] >= 0x80; });
  EXPECT_EQ(committed, c.route == Route::Profile || c.route == Route::Banks);
  EXPECT_EQ(trayMotions(), c.route == Route::ModelBlocks ? "EL" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Worker, WorkerRoute,
    ::testing::Values(
        RouteCase{"StandardScrambled", false, true, 0x100000, false, true, Route::Profile},
        RouteCase{"StandardPlain", false, true, 0x100000, true, false, Route::Profile},
        RouteCase{"Standard128KiBBanks", false, true, 0x20000, false, true, Route::Banks},
        RouteCase{"Standard128KiBWithoutChipIdLegacy", false, false, 0x20000, false, true, Route::Legacy},
        RouteCase{"Model128KiBBanksNotDescrambled", true, true, 0x20000, false, false, Route::Banks},
        RouteCase{"ModelBlocksNotDescrambled", true, true, 0x100000, false, false, Route::ModelBlocks}),
    [](const ::testing::TestParamInfo<RouteCase>& row) { return std::string(row.param.name); });

TEST_F(WorkerTest, StandardDownloadPausesASecondThenHandshakesWhenAskedWhateverItsOutcome) {
  struct Case {
    const char* name;
    bool flag;
    bool wrongMasks;
    sim::HandshakeState expected;
  };
  const Case cases[] = {
      {"no flag", false, false, sim::HandshakeState::None},
      {"flag", true, false, sim::HandshakeState::Passed},
      {"flag, drive disagrees", true, true, sim::HandshakeState::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto config = standardDriveConfig();
    if (c.wrongMasks) config.handshakeMasks[0] ^= 0xFF;
    makeDrive(config);
    auto bytes = imageOf(0x80000);
    auto job = jobFor(bytes);
    job.postFlashHandshake = c.flag;
    EXPECT_EQ(run(job), 0);
    EXPECT_EQ(drive->handshake(), c.expected);
    const auto challenges = commands(0xDF);
    const auto commit = std::find_if(drive->log().begin(), drive->log().end(),
                                     [](const sim::CommandRecord& r) { return r.opcode() == 0x3B && r.cdb[9] >= 0x80; });
    ASSERT_NE(commit, drive->log().end());
    if (c.flag) {
      const auto next = std::find_if(commit, drive->log().end(),
                                     [](const sim::CommandRecord& r) { return r.opcode() != 0x3B; });
      ASSERT_NE(next, drive->log().end());
      EXPECT_GE(next->atSeconds - commit->atSeconds, 1.0);
    } else {
      EXPECT_EQ(commit + 1, drive->log().end()) << "nothing after the commit";
    }
  }
}

TEST_F(WorkerTest, TrayCyclesFollowOnlyASuccessfulFlash) {
  struct Case {
    const char* name;
    bool commitFails;
    uint8_t result;
    const char* motions;
  };
  const Case cases[] = {{"success", false, 0, "ELEL"}, {"commit refused", true, 42, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDrive(standardDriveConfig());
    if (c.commitFails) drive->addFault({.opcode = 0x3B, .byte9 = 0x80});
    auto bytes = imageOf(0x80000);
    auto job = jobFor(bytes);
    job.trayCycles = 2;
    EXPECT_EQ(run(job), c.result);
    EXPECT_EQ(trayMotions(), c.motions);
  }
}

TEST_F(WorkerTest, VerifyDifferenceGives208AndADownloadFailureSkipsTheVerify) {
  struct Case {
    const char* name;
    std::vector<sim::FaultRule> faults;
    uint8_t result;
    bool verified;
  };
  // Every flash-block reply of the drive has byte 5 flipped.
  const sim::FaultRule flipped{.opcode = 0xDF, .times = 0, .action = sim::FaultAction::CorruptData, .corruptOffset = 5};
  // The drive loses power during the fourth data piece of the image.
  const sim::FaultRule vanishes{.opcode = 0x3B, .byte9 = 0x00, .skip = 3, .action = sim::FaultAction::PowerLoss};
  const Case cases[] = {
      {"clean", {}, 0, true},
      {"read back differs", {flipped}, 208, true},
      {"drive vanishes mid-flash", {vanishes}, 42, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDrive(standardDriveConfig());
    for (const auto& f : c.faults) drive->addFault(f);
    auto bytes = imageOf(0x80000);
    auto job = jobFor(bytes);
    job.verifyAfterFlash = true;
    job.wholeFlash = true;
    EXPECT_EQ(run(job), c.result);
    const auto reads = commands(0xDF);
    const size_t blockReads = size_t(std::count_if(reads.begin(), reads.end(), [](const auto& r) { return r.cdb[1] == 0x83; }));
    EXPECT_EQ(blockReads > 0, c.verified);
  }
}

TEST_F(WorkerTest, PlaceholderBuildSendsNothingToARealDrive) {
  if (!release::isPlaceholder()) GTEST_SKIP() << "this build carries release data";
  struct Case {
    const char* name;
    bool modelDrive;
    uint32_t size;
  };
  const Case cases[] = {{"standard", false, 0x100000}, {"128 KiB", false, 0x20000}, {"model drive", true, 0x100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDrive(c.modelDrive ? modelDriveConfig() : standardDriveConfig(), /*simulatedHost=*/false);
    auto bytes = c.modelDrive ? modelImageOf(c.size) : imageOf(c.size);
    auto job = jobFor(bytes);
    job.trayCycles = 1;
    job.verifyAfterFlash = true;
    EXPECT_EQ(run(job), 42);
    EXPECT_TRUE(drive->log().empty()) << drive->log().size() << " commands sent";
    EXPECT_FALSE(device->FlashRefusal().empty());
  }
}

TEST_F(WorkerTest, MissingImageOrKeyTableFailsWithoutACommand) {
  struct Case {
    const char* name;
    bool image;
    bool keyTable;
    bool plain;
  };
  const Case cases[] = {{"no image", false, true, true}, {"scrambled image without key table", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDrive(standardDriveConfig());
    auto bytes = imageOf(0x80000);
    const auto original = bytes;
    auto table = keyTableOf();
    auto job = jobFor(bytes);
    if (!c.image) job.image = nullptr;
    job.keyTable = c.keyTable ? table.data() : nullptr;
    job.plainImage = c.plain;
    EXPECT_EQ(run(job), 42);
    EXPECT_TRUE(drive->log().empty());
    EXPECT_EQ(bytes, original);
  }
}

TEST_F(WorkerTest, CompletionRunsOnTheWindowThreadAfterExecuteThenTheWorkerFreesItself) {
  makeDrive(standardDriveConfig());
  auto bytes = imageOf(0x80000);
  auto job = jobFor(bytes);
  const auto windowThread = std::this_thread::get_id();
  std::thread::id ranOn;
  int resultSeen = -1;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> alive = token;
  new Parser(job, [&, token](ui::WorkerThread&) {
    ranOn = std::this_thread::get_id();
    resultSeen = device->resultCode;
    ui::application().terminate();
  });
  token.reset();
  ui::application().run();
  EXPECT_EQ(ranOn, windowThread);
  EXPECT_EQ(resultSeen, 0) << "the result is stored before the completion runs";
  for (int i = 0; i < 100 && !alive.expired(); ++i) {
    tk.processPending();
    if (!alive.expired()) tk.waitForMessage(processClock().deadlineAfterMs(10));
  }
  EXPECT_TRUE(alive.expired()) << "the worker deleted itself";
}

TEST_F(WorkerTest, SeveralWorkersFlashTheirOwnDrivesAtTheSameTime) {
  constexpr int kDrives = 4;
  std::vector<sim::OpticalDrive*> drives;
  for (int i = 0; i < kDrives; ++i) {
    sim::ScsiBusEntry entry;
    entry.address = {1, uint8_t(i), 0, 0};
    drives.push_back(&system->addScsiDrive(std::string(1, char('D' + i)) + ":\\", standardDriveConfig(), entry));
  }
  std::vector<std::unique_ptr<AtapiDevice>> devices;
  std::vector<std::vector<uint8_t>> images;
  for (int i = 0; i < kDrives; ++i) {
    devices.push_back(std::make_unique<AtapiDevice>(std::make_unique<sim::SimScsiHost>(system->scsiBus()), AtapiPlatform{}));
    devices.back()->transferSize = 4096;
    ASSERT_TRUE(devices.back()->SelectDrive(int16_t(i)));
    images.push_back(imageOf(0x80000, uint32_t(i + 1)));
  }
  int running = kDrives;
  const double start = clock->seconds();
  for (int i = 0; i < kDrives; ++i) {
    STRUCT_THREAD_PARAMETER job;
    job.atapiDevice = devices[size_t(i)].get();
    job.image = images[size_t(i)].data();
    job.imageSize = int32_t(images[size_t(i)].size());
    job.plainImage = true;
    job.verifyAfterFlash = true;
    job.wholeFlash = true;
    new Parser(job, [&](ui::WorkerThread&) {
      if (--running == 0) ui::application().terminate();
    });
  }
  ui::application().run();
  const double wall = clock->seconds() - start;
  for (int i = 0; i < kDrives; ++i) {
    EXPECT_EQ(devices[size_t(i)]->resultCode, 0);
    EXPECT_TRUE(std::equal(images[size_t(i)].begin(), images[size_t(i)].end(), drives[size_t(i)]->flash().begin()));
  }
  // Concurrent: the batch takes about as long as one flash, not four.
  const double soloStart = clock->seconds();
  Parser one([&] {
    STRUCT_THREAD_PARAMETER job;
    job.atapiDevice = devices[0].get();
    job.image = images[0].data();
    job.imageSize = int32_t(images[0].size());
    job.plainImage = true;
    job.verifyAfterFlash = true;
    job.wholeFlash = true;
    return job;
  }(), {}, false);
  one.waitFor();
  const double solo = clock->seconds() - soloStart;
  EXPECT_LT(wall, solo * 1.5);
}

}  // namespace
}  // namespace tarvo::test
