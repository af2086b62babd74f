// The backup on the ATAPI path, in the flash worker over a simulated drive:
// for each kind of download the file holds the drive's flash as it was, over
// the identified chip's size (the image's size where the chip is not known),
// and every flash-block read comes before the first command that writes; a
// backup that fails stops the drive with nothing written.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "../worker/worker_fixture.h"
#include "backup_fixture.h"
#include "release/release_data.h"

namespace tarvo::test {
namespace {

class AtapiBackup : public WorkerTest {
 protected:
  // The drive's flash filled with recognisable bytes; their copy.
  std::vector<uint8_t> presetFlash() {
    drive->flash() = imageOf(uint32_t(drive->flash().size()), 0xBAC0);
    return drive->flash();
  }
  // Commands before the first one that writes (WRITE BUFFER, F2, FA).
  std::vector<sim::CommandRecord> beforeFirstWrite() const {
    std::vector<sim::CommandRecord> v;
    for (const auto& c : drive->log()) {
      if (c.opcode() == 0x3B || c.opcode() == 0xF2 || c.opcode() == 0xFA) break;
      v.push_back(c);
    }
    return v;
  }
  size_t writes() const { return count(0x3B) + count(0xF2) + count(0xFA); }
};

TEST_F(AtapiBackup, EachDownloadKindSavesTheFlashBeforeWriting) {
  const struct {
    const char* name;
    std::function<void(sim::DriveConfig&)> tune;
    uint32_t imageSize;
    uint32_t backupSize;
    const char* chip;
    bool model = false;
  } rows[] = {
      {"ProfileFlashOnA2MbitChip", {}, 0x10000, 0x40000, "DA B5 00 01 (chip table row 10), size from the chip table"},
      {"BankedFlashOnA16MbitChip",
       [](sim::DriveConfig& c) {
         c.flashId = std::array<uint8_t, 4>{0xEF, 0x14, 0x00, 0x0D};
         c.flashSize = 0x200000;
       },
       0x20000, 0x200000, "EF 14 00 0D (chip table row 66), size from the chip table"},
      {"LegacyFlashWithoutAChip", [](sim::DriveConfig& c) { c.flashId.reset(); }, 0x20000, 0x20000,
       "not reported by the drive; its size is not known: read over the image's size"},
      {"ProfileThatNamesNoChip", [](sim::DriveConfig& c) { c.flashId = std::array<uint8_t, 4>{0xDA, 0xC8, 0, 0}; },
       0x10000, 0x10000, "DA C8 00 00 (chip table row 0); its size is not known"},
      {"ModelDownload",
       [](sim::DriveConfig& c) {
         c.product = "DVD RW QT-R270C";
         c.modelDownload = true;
       },
       0x10000, 0x40000, "DA B5 00 01 (chip table row 10)", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    MemoryBackups backups;
    sim::DriveConfig config = standardDriveConfig();
    if (r.tune) r.tune(config);
    makeDrive(config);
    const std::vector<uint8_t> before = presetFlash();
    std::vector<uint8_t> image = r.model ? modelImageOf(r.imageSize) : imageOf(r.imageSize);
    EXPECT_EQ(run(jobFor(image)), 0);
    EXPECT_GT(writes(), 0u);
    const std::string product = r.model ? "DVD_RW_QT-R270C" : "DVD_RW_DRIVE";
    const std::string base = "B/KORVANEX_" + product + "_1.00_1-0-0-0_20261213-113005";
    ASSERT_EQ(backups.files.count(base + ".bin"), 1u);
    const std::vector<uint8_t>& saved = backups.files.at(base + ".bin");
    ASSERT_EQ(saved.size(), r.backupSize);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), before.begin()));
    EXPECT_NE(backups.text(base + ".txt").find(r.chip), std::string::npos) << backups.text(base + ".txt");
    size_t reads = 0;
    for (const auto& c : beforeFirstWrite()) reads += c.opcode() == 0xDF && c.cdb[1] == 0x83;
    EXPECT_EQ(reads, r.backupSize / 128);
  }
}

TEST_F(AtapiBackup, AFailedBackupStopsTheDriveWithNothingWritten) {
  const struct {
    const char* name;
    int writesLeft;
    int failReadsAfter;  // -1: the reads work
    const char* reason;
  } rows[] = {
      {"ReadFailsHalfWay", -1, 1000, "the flash read stopped at 0x1F400 of 0x40000"},
      {"FileCannotBeWritten", 0, -1, "the backup file B/KORVANEX_DVD_RW_DRIVE_1.00_1-0-0-0_20261213-113005.bin"},
      {"SideFileCannotBeWritten", 1, -1, "the backup's description"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    MemoryBackups backups;
    backups.writesLeft = r.writesLeft;
    makeDrive(standardDriveConfig());
    const std::vector<uint8_t> before = presetFlash();
    if (r.failReadsAfter >= 0) {
      sim::FaultRule fault;
      fault.opcode = 0xDF;
      fault.skip = uint32_t(r.failReadsAfter);
      fault.times = 0;
      drive->addFault(fault);
    }
    std::vector<uint8_t> image = imageOf(0x10000);
    EXPECT_EQ(run(jobFor(image)), kResultBackupFailed);
    EXPECT_EQ(writes(), 0u);
    EXPECT_EQ(drive->commits(), 0);
    EXPECT_EQ(drive->flash(), before);
    const std::vector<std::string> failures = backupFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(r.reason), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("Nothing was written to this drive."), std::string::npos);
    if (r.failReadsAfter >= 0) {
      EXPECT_TRUE(backups.files.empty());
    }
  }
}

TEST_F(AtapiBackup, ABuildThatMayNotFlashTheDriveDoesNotReadItEither) {
  MemoryBackups backups;
  makeDrive(standardDriveConfig(), /*simulatedHost=*/false);
  std::vector<uint8_t> image = imageOf(0x10000);
  if (!release::isPlaceholder()) GTEST_SKIP() << "this build carries the release data";
  EXPECT_EQ(run(jobFor(image)), kResultDownloadFailed);
  EXPECT_TRUE(drive->log().empty());
  EXPECT_TRUE(backups.files.empty());
}

}  // namespace
}  // namespace tarvo::test
