// The backup through the whole program on the direct port path: an update
// with a backup folder saves the serial chip as it was, read through the
// drive's flash-mode window before the first command that changes it, and
// the saved file given back as the image file writes the old firmware again:
// the drive reports its old revision. A backup that fails is told in the
// update's failure message.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

#include "../update/update_fixture.h"
#include "app/update_texts.h"
#include "backup_fixture.h"
#include "ports/ata_engine.h"
#include "ports/device_manager.h"
#include "ports/port_functions.h"
#include "ports/serial_driver.h"
#include "ports/serial_flash.h"
#include "ports/serial_path.h"
#include "sim/ata/sim_device_manager.h"
#include "sim/ata/sim_port_access.h"
#include "sim/flash/flash_catalogue.h"
#include "sim/flash/serial_flash.h"

namespace tarvo::test {
namespace {

constexpr uint32_t kSmallImage = 8192;  // the identity sits at 1000h
constexpr const char* kOld = "1.00";

// A release for the direct port path (option 21) and a PC with the drive it
// fits as master on the primary channel, a 128 KiB PM25LV010 behind its 72h
// flash-mode window, holding the firmware of revision 1.00.
class PortRoundTrip : public ::testing::Test {
 protected:
  PortRoundTrip() : chip(*sim::findFlashChip("PM25LV010")) {
    rig.setOptions({{11, '1'}, {21, '1'}});
    rig.drives.clear();  // nothing on the SCSI side
    sim::AtaChannel& primary = rig.system.addAtaChannel(kPrimaryChannel, 0x3F6, sim::kBatchedChannel);
    rig.system.addAtaChannel(kSecondaryChannel, 0x376, sim::kBatchedChannel);
    sim::DriveConfig config;
    config.flashSize = chip.chip().size;
    chip.fill(0, sim::firmwareImage(chip.chip().size, "KORVANEX", "DVD RW DRIVE", kOld));
    drive = &rig.system.addAtaDrive(primary, 0, config, sim::FlashWindowConfig{0x72, &chip, true});
    rig.serialDriverFactory = serialPathFactory();
    // The package's image: plain (this path writes it as it is) and small.
    const std::vector<uint8_t> image = sim::firmwareImage(kSmallImage, "KORVANEX", "DVD RW DRIVE", kNewRevision);
    PackageWriter w = rig.writer();
    w.setImageSize(0, kSmallImage);
    std::memcpy(w.imageArea().data(), image.data(), image.size());
  }
  ~PortRoundTrip() override { rig.main.reset(); }  // the path object ends while its helpers exist

  UpdateRig rig;
  sim::SerialFlash chip;
  sim::OpticalDrive* drive = nullptr;
  sim::SimPortAccess access{rig.system.ports()};
  ScopedPortAccess portsInstalled{access};
  sim::SimDeviceManager devices;
  ScopedDeviceManager devicesInstalled{devices};
};

TEST_F(PortRoundTrip, BackupThenRestoreBringsTheOldRevisionBack) {
  const std::vector<uint8_t> before = chip.content();
  std::optional<MemoryBackups> backups(std::in_place);
  rig.start();
  rig.updateEntry(0);
  ASSERT_EQ(serialDriverInstance()->result(), 0);
  EXPECT_EQ(drive->revision(), kNewRevision);
  const std::string base = "B/KORVANEX_DVD_RW_DRIVE_1.00_01F0-A0_20261213-113005";
  ASSERT_EQ(backups->files.count(base + ".bin"), 1u);
  const std::vector<uint8_t> saved = backups->files.at(base + ".bin");
  EXPECT_EQ(saved, before);
  const std::string side = backups->text(base + ".txt");
  EXPECT_NE(side.find("Size: 131072 bytes (0x20000)"), std::string::npos) << side;
  EXPECT_TRUE(backupFailures().empty());
  backups.reset();  // the restore runs without a backup

  // The program again, with the saved file as its image file.
  rig.main.reset();
  rig.files["restore.bin"] = saved;
  rig.start({"restore.bin"});
  rig.updateEntry(0);
  EXPECT_EQ(serialDriverInstance()->result(), 0);
  EXPECT_EQ(drive->revision(), kOld);
  EXPECT_EQ(chip.content(), before);
  EXPECT_TRUE(rig.dialogs().empty());
}

// The backup file cannot be written: the drive is not flashed, and the
// update's failure message says why; the exit code is that of any failure.
TEST_F(PortRoundTrip, BackupThatFailsIsToldAndTheChipStaysAsItWas) {
  const std::vector<uint8_t> before = chip.content();
  MemoryBackups backups;
  backups.writesLeft = 0;
  const int32_t startExitCode = rig.start().exitCode;
  rig.updateEntry(0);
  EXPECT_EQ(serialDriverInstance()->result(), kSerialBackupFailed);
  EXPECT_EQ(chip.content(), before);
  EXPECT_EQ(drive->revision(), kOld);
  EXPECT_EQ(rig.main->exitCode, startExitCode);
  const ui::FormView* box = rig.lastBox();
  ASSERT_TRUE(box && box->control("Message"));
  EXPECT_EQ(box->control("Message")->text,
            std::string(texts::updateFailed(0)) + "\n" + texts::backupFailed(0) +
                "\nFirmware backup of KORVANEX DVD RW DRIVE 1.00 (01F0-A0) failed: the backup file "
                "B/KORVANEX_DVD_RW_DRIVE_1.00_01F0-A0_20261213-113005.bin could not be written. Nothing was "
                "written to this drive.");
  EXPECT_TRUE(backupFailures().empty());
}

}  // namespace
}  // namespace tarvo::test
