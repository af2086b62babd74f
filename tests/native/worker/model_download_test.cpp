// The model-specific drive's download: tray open within 5 s, the image checks
// before any download command, the F0 entry and the FA blocks.
#include <algorithm>

#include "common/bytes.h"
#include "release/release_data.h"
#include "update/atapi_download.h"
#include "worker_fixture.h"

namespace tarvo::test {
namespace {

TEST(ModelImage, TailBytesAndBlockCount) {
  struct Case {
    const char* name;
    size_t size;
    int tailIndex;   // index from the end of a byte to set, or -1
    uint8_t value;
    bool acceptable;
  };
  const Case cases[] = {
      {"text tail", 0x4000, -1, 0, true},
      {"20 is the lowest", 0x4000, 1, 20, true},
      {"126 is the highest", 0x4000, 16, 126, true},
      {"19", 0x4000, 1, 19, false},
      {"127", 0x4000, 16, 127, false},
      {"byte before the tail is not tested", 0x4000, 17, 0, true},
      {"exactly 16 bytes", 16, -1, 0, true},
      {"15 bytes", 15, -1, 0, false},
      {"empty", 0, -1, 0, false},
      {"255 blocks", 255 * 0x4000, -1, 0, true},
      {"255 blocks and a byte", 255 * 0x4000 + 1, -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> image(c.size, 'Z');
    if (c.tailIndex > 0) image[image.size() - size_t(c.tailIndex)] = c.value;
    EXPECT_EQ(modelImageAcceptable(image), c.acceptable);
  }
}

TEST(ModelImage, ChecksumAddsBigEndianWordsAndLeavesOutAShortTail) {
  const std::vector<uint8_t> image{0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x20, 0x30, 0x40, 0x77, 0x88};
  EXPECT_EQ(modelChecksum(image), 0x10203040u);  // 1 + FFFFFFFF wraps to 0
  EXPECT_EQ(modelChecksum(std::span<const uint8_t>(image).first(3)), 0u);
}

class ModelWorker : public WorkerTest {
 protected:
  std::vector<uint8_t> markers() const {
    std::vector<uint8_t> m;
    for (const auto& c : drive->log())
      if (c.opcode() == 0xFA) m.push_back(c.cdb[5]);
    return m;
  }
};

TEST_F(ModelWorker, BlocksCarryChecksumMarkersAndTheAccessCode) {
  struct Case {
    const char* name;
    uint32_t size;
    size_t blocks;
  };
  const Case cases[] = {{"1 MiB", 0x100000, 64}, {"one block", 0x4000, 1}, {"two blocks", 0x8000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDrive(modelDriveConfig());
    auto bytes = modelImageOf(c.size);
    const auto job = jobFor(bytes);
    EXPECT_EQ(run(job), 0);

    std::vector<uint8_t> expectedMarkers(c.blocks, 0xFF);
    expectedMarkers.front() = 0x00;
    if (c.blocks > 1) expectedMarkers.back() = 0x10;
    EXPECT_EQ(markers(), expectedMarkers);

    const auto entries = commands(0xF0);
    ASSERT_EQ(entries.size(), 1u);
    const auto code = release::downloadAccessCode();
    EXPECT_EQ(std::string(entries[0].cdb.begin() + 2, entries[0].cdb.begin() + 11), std::string(code));
    EXPECT_EQ(entries[0].cdb[1], 0x00);
    EXPECT_EQ(entries[0].cdb[11], 0xAA);
    EXPECT_EQ(entries[0].direction, sim::DataDirection::In);
    EXPECT_EQ(entries[0].length, 32u);

    const uint32_t sum = modelChecksum(bytes);
    for (const auto& b : commands(0xFA)) {
      EXPECT_EQ(getBE32(&b.cdb[1]), sum);
      EXPECT_EQ(getBE32(&b.cdb[7]), sum);
      EXPECT_EQ(b.cdb[6], 0x01);
      EXPECT_EQ(b.cdb[11], 0xAA);
      EXPECT_EQ(b.length, 16384u);
    }
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), drive->flash().begin()));
    // Closed after the download, once the drive is back from the restart
    // that follows its last block.
    EXPECT_EQ(trayMotions(), "EL");
    EXPECT_FALSE(drive->trayOpen());
  }
}

TEST_F(ModelWorker, RefusedImageSendsNoDownloadCommandAndClosesTheTray) {
  struct Case {
    const char* name;
    uint32_t size;
    int tailIndex;
    uint8_t value;
  };
  const Case cases[] = {
      {"byte 19 in the tail", 0x100000, 3, 19},
      {"byte 127 in the tail", 0x100000, 16, 127},
      {"shorter than 16 bytes", 10, -1, 0},
      {"256 blocks", 256 * 0x4000, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDrive(modelDriveConfig());
    auto bytes = modelImageOf(c.size);
    if (c.tailIndex > 0) bytes[bytes.size() - size_t(c.tailIndex)] = c.value;
    auto job = jobFor(bytes);
    job.trayCycles = 1;
    job.verifyAfterFlash = true;
    EXPECT_EQ(run(job), 42);
    EXPECT_EQ(count(0xF0), 0u);
    EXPECT_EQ(count(0xFA), 0u);
    EXPECT_EQ(count(0xDF), 0u) << "no verify";
    EXPECT_EQ(trayMotions(), "EL") << "opened for the download, closed again, no cycles";
    EXPECT_FALSE(drive->trayOpen());
  }
}

TEST_F(ModelWorker, TrayNotOpenWithinFiveSecondsFailsAndLeavesTheTray) {
  struct Case {
    const char* name;
    bool stuck;
    double eventDelayMs;   // the first tray query answers this late
    bool trayOpenAfter;
  };
  const Case cases[] = {
      {"tray stuck", true, 0, false},
      {"seen open only after 5 s", false, 5100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeDrive(modelDriveConfig());
    drive->setTrayStuck(c.stuck);
    if (c.eventDelayMs > 0) drive->addFault({.opcode = 0x4A, .action = sim::FaultAction::Delay, .delayMs = c.eventDelayMs});
    auto bytes = modelImageOf(0x100000);
    const double start = clock->seconds();
    EXPECT_EQ(run(jobFor(bytes)), 42);
    const double took = clock->seconds() - start;
    EXPECT_GT(took, 5.0);
    EXPECT_LT(took, 6.5);
    EXPECT_EQ(count(0xF0), 0u);
    EXPECT_EQ(count(0xFA), 0u);
    EXPECT_EQ(trayMotions(), "E") << "the worker does not close the tray";
    EXPECT_EQ(drive->trayOpen(), c.trayOpenAfter);
  }
}

TEST_F(ModelWorker, FailedBlockEndsTheDownloadAndTheTrayIsClosed) {
  makeDrive(modelDriveConfig());
  drive->addFault({.opcode = 0xFA, .skip = 2});
  auto bytes = modelImageOf(0x100000);
  auto job = jobFor(bytes);
  job.trayCycles = 2;
  EXPECT_EQ(run(job), 42);
  EXPECT_EQ(count(0xFA), 3u);
  EXPECT_EQ(trayMotions(), "EL");
}

TEST_F(ModelWorker, FailedEntryDoesNotFailTheDownload) {
  makeDrive(modelDriveConfig());
  drive->addFault({.opcode = 0xF0, .key = 0x05, .asc = 0x24});
  auto bytes = modelImageOf(0x8000);
  // The drive refuses FA without an entry, so only the sending matters here.
  EXPECT_EQ(run(jobFor(bytes)), 42);
  EXPECT_EQ(count(0xF0), 1u);
  EXPECT_EQ(count(0xFA), 1u) << "the blocks are sent after a refused entry";
}

}  // namespace
}  // namespace tarvo::test
