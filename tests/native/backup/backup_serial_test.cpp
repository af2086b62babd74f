// The backup on the direct port path, in TSerialDriver's flash sequence over
// a simulated drive's flash-mode window: the chip is read whole after its
// identification and before the first command that changes it; a backup that
// fails leaves the chip untouched; the saved file, taken as the image-file
// argument takes it, writes the old firmware back. And the flash worker's
// part: the sink it hands the path is named after the selected drive, and a
// path that cannot take a backup gets no image.
#include <gtest/gtest.h>

#include "../ports_flash/flash_rig.h"
#include "../worker/fake_paths.h"
#include "app/command_line.h"
#include "backup_fixture.h"
#include "package/package.h"
#include "ports/serial_flash.h"
#include "sim/drive/firmware_image.h"
#include "ui/headless_toolkit.h"
#include "update/parser.h"

namespace tarvo::test {
namespace {

// SPI opcodes that change a chip: program, AAI, erases, status write.
bool changesChip(uint8_t op) {
  for (uint8_t o : {0x02, 0xAD, 0xAF, 0x20, 0x52, 0x60, 0x62, 0xC7, 0xD7, 0xD8, 0x01})
    if (op == o) return true;
  return false;
}

size_t firstChange(const SpiRecorder& spi) {
  for (size_t i = 0; i < spi.commands.size(); ++i)
    if (changesChip(spi.commands[i][0])) return i;
  return spi.commands.size();
}

TEST(SerialBackup, ChipReadWholeBeforeItChanges) {
  MemoryBackups backups;
  FlashRig rig(catalogueChip("MX25L2005"), {.channel = sim::kBatchedChannel});
  rig.chip.fill(0, testImage(rig.chip.chip().size, 0x51));
  const std::vector<uint8_t> before = rig.chip.content();
  rig.driver.setBackupSink(makeBackupSink(portBackupDrive(rig.driver.drives[0])));
  EXPECT_EQ(rig.flash(testImage(4096)), kSerialFlashOk);
  const std::string base = "B/unknown_unknown_unknown_0170-B0_20261213-113005";
  ASSERT_EQ(backups.files.count(base + ".bin"), 1u);
  EXPECT_EQ(backups.files.at(base + ".bin"), before);
  size_t reads = 0;
  for (size_t i = 0; i < firstChange(rig.spi); ++i) reads += rig.spi.commands[i][0] == 0x03;
  EXPECT_EQ(reads, before.size() / 256);
  EXPECT_NE(std::find(rig.texts.begin(), rig.texts.end(), "Backup ..."), rig.texts.end());
}

TEST(SerialBackup, FailedBackupLeavesTheChipUntouchedAndFlashModeLeft) {
  MemoryBackups backups;
  backups.writesLeft = 0;
  FlashRig rig(catalogueChip("MX25L2005"), {.channel = sim::kBatchedChannel});
  rig.chip.fill(0, testImage(rig.chip.chip().size, 0x52));
  const std::vector<uint8_t> before = rig.chip.content();
  rig.driver.setBackupSink(makeBackupSink(portBackupDrive(rig.driver.drives[0])));
  EXPECT_EQ(rig.flash(testImage(4096)), kSerialBackupFailed);
  EXPECT_EQ(firstChange(rig.spi), rig.spi.commands.size());
  EXPECT_EQ(rig.chip.content(), before);
  EXPECT_FALSE(rig.inFlashMode());
  ASSERT_EQ(backupFailures().size(), 1u);
}

TEST(SerialBackup, SavedFileWritesTheOldFirmwareBack) {
  MemoryBackups backups;
  FlashRig rig(catalogueChip("PM25LV010"),
               {.variant = 0x72, .base = 0x1F0, .control = 0x3F6, .position = 0, .channel = sim::kBatchedChannel});
  rig.chip.fill(0, sim::firmwareImage(rig.chip.chip().size, "KORVANEX", "DVD RW DRIVE", "1.00"));
  const std::vector<uint8_t> before = rig.chip.content();
  rig.driver.setBackupSink(makeBackupSink(portBackupDrive(rig.driver.drives[0])));
  ASSERT_EQ(rig.flash(sim::firmwareImage(8192, "KORVANEX", "DVD RW DRIVE", "1.10")), kSerialFlashOk);
  EXPECT_EQ(rig.drive->revision(), "1.10");
  const std::vector<uint8_t> saved = backups.files.at("B/unknown_unknown_unknown_01F0-A0_20261213-113005.bin");

  // The image-file argument takes the file (128 KiB) whole.
  std::vector<uint8_t> package(pkg::kPackageSize, 0);
  PackageWriter writer(PackageWriter::Bytes(package.data(), package.size()));
  FileRead file{true, true, false, saved.size(), saved};
  ASSERT_TRUE(loadImageFile(file, writer));
  ASSERT_EQ(writer.view().imageSize(0), saved.size());
  EXPECT_EQ(writer.view().newRevision(0), "1.00");
  const auto area = writer.imageArea();
  rig.driver.setBackupSink({});
  rig.clock.clock().advanceMs(10000);  // the drive's restart after the first flash
  ASSERT_EQ(rig.flash({area.begin(), area.begin() + saved.size()}), kSerialFlashOk);
  EXPECT_EQ(rig.chip.content(), before);
  EXPECT_EQ(rig.drive->revision(), "1.00");
}

// A direct port path object that takes a backup: its flash hands the sink
// fixed bytes.
class BackingUpSerialPath : public FakeSerialPath {
 public:
  const DriveRecord* SelectedDrive() const override { return &record; }
  bool setBackupSink(BackupSink s) override {
    sink = std::move(s);
    return true;
  }
  bool FlashSelectedDrive(bool write) override {
    if (sink) saved = sink({std::vector<uint8_t>{1, 2, 3}, "m", "c", {}}).saved;
    return FakeSerialPath::FlashSelectedDrive(write);
  }
  DriveRecord record{};
  BackupSink sink;
  bool saved = false;
};

class SerialWorker : public ::testing::Test {
 protected:
  void run(SerialFlashPath& path) {
    STRUCT_THREAD_PARAMETER job;
    job.serialDriver = &path;
    job.useSerialPath = true;
    job.image = image.data();
    job.imageSize = int32_t(image.size());
    Parser worker(job, {}, false);
    worker.waitFor();
  }
  ScopedVirtualClock clock;
  ui::HeadlessToolkit tk;
  std::vector<uint8_t> image = std::vector<uint8_t>(4096, 0x5A);
};

TEST_F(SerialWorker, SinkNamedAfterTheSelectedDrive) {
  MemoryBackups backups;
  BackingUpSerialPath path;
  std::snprintf(path.record.vendor, sizeof path.record.vendor, "MERU");
  path.record.ioBase = 0x1F0;
  run(path);
  EXPECT_TRUE(path.saved);
  EXPECT_EQ(backups.files.count("B/MERU_unknown_unknown_01F0-A0_20261213-113005.bin"), 1u);
  EXPECT_EQ(path.size, int32_t(image.size()));
}

TEST_F(SerialWorker, PathWithoutBackupGetsNoImageWhenOneIsAsked) {
  {
    MemoryBackups backups;
    FakeSerialPath path;
    run(path);
    EXPECT_EQ(path.image, nullptr);
    EXPECT_EQ(path.size, 0);
  }
  FakeSerialPath path;  // no backup asked: the image as before
  run(path);
  EXPECT_EQ(path.image, image.data());
}

}  // namespace
}  // namespace tarvo::test
