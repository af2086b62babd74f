// The backup through the whole program on the ATAPI and MTK paths (the
// direct port path's run is in backup_port_roundtrip_test.cpp): an
// update with a backup folder saves the drive's flash as it was before the
// update, under the drive's name, and the saved file given back as the image
// file writes the old firmware again: the drive reports its old revision.
// Without a folder no flash read is added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "../update/update_fixture.h"
#include "app/update_texts.h"
#include "backup_fixture.h"
#include "mtk/mtk_driver.h"
#include "mtk/mtk_flash_results.h"
#include "os/fake/fake_driver_services.h"
#include "sim/flash/flash_catalogue.h"
#include "sim/flash/parallel_flash.h"
#include "sim/mtk/driver_model.h"
#include "sim/mtk/model_flash.h"

namespace tarvo::test {
namespace {

constexpr const char* kOld = "1.00";
constexpr const char* kStamp = "_20261213-113005";

// The one backup of the drive at `revision`: its bytes, and its side file.
struct Saved {
  std::vector<uint8_t> bytes;
  std::string side;
};
Saved savedBackup(const MemoryBackups& backups, const std::string& base) {
  Saved s;
  auto bin = backups.files.find("B/" + base + kStamp + ".bin");
  auto txt = backups.files.find("B/" + base + kStamp + ".txt");
  EXPECT_NE(bin, backups.files.end()) << base;
  EXPECT_NE(txt, backups.files.end()) << base;
  if (bin != backups.files.end()) s.bytes = bin->second;
  if (txt != backups.files.end()) s.side.assign(txt->second.begin(), txt->second.end());
  return s;
}

// A firmware whose last 16 bytes are text: the image-file argument takes a
// file of any length then (the other lengths it takes, 128 KiB and up, cost
// the slow paths a much longer restore).
std::vector<uint8_t> firmwareWithTextTail(uint32_t size, const char* revision) {
  std::vector<uint8_t> v = sim::firmwareImage(size, "KORVANEX", "DVD RW DRIVE", revision);
  for (size_t i = v.size() - 16; i < v.size(); ++i) v[i] = uint8_t('A' + i % 26);
  return v;
}

// Starts the program again with the backup as its image file.
TTarvoMain& restart(UpdateRig& rig, const std::vector<uint8_t>& backup) {
  rig.main.reset();
  rig.drives.clear();  // the drives are there already
  rig.files["restore.bin"] = backup;
  return rig.start({"restore.bin"});
}

TEST(BackupRoundTrip, AtapiDrive) {
  MemoryBackups backups;
  UpdateRig rig;
  rig.start();
  sim::OpticalDrive& d = *rig.simDrives[0];
  d.flash() = sim::firmwareImage(uint32_t(d.flash().size()), "KORVANEX", "DVD RW DRIVE", kOld);
  const std::vector<uint8_t> before = d.flash();
  d.clearLog();

  rig.updateEntry(0);
  EXPECT_EQ(d.revision(), kNewRevision);
  // The drive names a 2 Mbit chip (DA B5 00 01): its 256 KiB, read before the
  // first write.
  const Saved saved = savedBackup(backups, "KORVANEX_DVD_RW_DRIVE_1.00_1-0-0-0");
  ASSERT_EQ(saved.bytes.size(), 0x40000u);
  EXPECT_TRUE(std::equal(saved.bytes.begin(), saved.bytes.end(), before.begin()));
  EXPECT_NE(saved.side.find("Chip: DA B5 00 01 (chip table row 10), size from the chip table"), std::string::npos)
      << saved.side;
  EXPECT_NE(saved.side.find("Read: ATAPI flash-block reads (DF 83) of 128 bytes"), std::string::npos);
  size_t reads = 0, firstWrite = 0;
  for (const auto& c : d.log()) {
    if (c.opcode() == 0x3B) break;
    ++firstWrite;
    reads += c.opcode() == 0xDF && c.cdb[1] == 0x83;
  }
  EXPECT_EQ(reads, 0x40000u / 128);
  EXPECT_LT(firstWrite, d.log().size());
  // The other drives were not read.
  EXPECT_EQ(rig.simDrives[1]->countOpcode(0xDF), 0u);

  restart(rig, saved.bytes);
  rig.updateEntry(0);
  EXPECT_EQ(d.revision(), kOld);
  EXPECT_TRUE(std::equal(saved.bytes.begin(), saved.bytes.end(), d.flash().begin()));
  EXPECT_TRUE(backupFailures().empty());
}

TEST(BackupRoundTrip, AtapiWithoutAFolderReadsNothing) {
  UpdateRig rig;
  rig.start();
  rig.updateEntry(0);
  EXPECT_EQ(rig.simDrives[0]->revision(), kNewRevision);
  EXPECT_EQ(rig.simDrives[0]->countOpcode(0xDF), 0u);
}

// The MTK path's PC: the drive the package fits as master on the primary
// channel, its firmware in an SST39SF512 (64 KiB).
struct MtkPc {
  sim::SimSystem system;
  sim::DriverModel model{system};
  sim::ModelFlash flash;
  sim::ParallelFlash chip{*sim::findFlashChip(0xBF, 0xB4)};
  FakeDriverServices services;
  sim::OpticalDrive* drive = nullptr;
  MtkDriver* driver = nullptr;
  std::vector<uint8_t> sys = std::vector<uint8_t>(kMtkSysSize, 1), vxd = std::vector<uint8_t>(kMtkVxdSize, 2);
  UpdateRig& rig;

  explicit MtkPc(UpdateRig& r) : rig(r) {
    sim::AtaChannel& primary = system.addAtaChannel(0x1F0, 0x3F6);
    system.addAtaChannel(0x170, 0x376);
    sim::DriveConfig fits;
    fits.restartMs = 2000;
    drive = &system.addAtaDrive(primary, 0, fits);
    chip.fill(0, firmwareWithTextTail(0x10000, kOld));
    model.setFlashChip(0, &chip);
    model.setDrive(0, drive);
    model.setFlashHandler(&flash);
    services.deviceOpener = [this](const std::string& name, const DeviceOpenParameters& p, uint32_t& error) {
      return model.open(name, p, error);
    };
    rig.mtkDriverFactory = [this]() -> std::unique_ptr<MtkPathDriver> {
      auto d = std::make_unique<MtkDriver>(services, rig.fake, MtkDriverImages{sys, vxd, false});
      d->PrepareDriver();
      driver = d.get();
      return d;
    };
  }
  ~MtkPc() { rig.main.reset(); }  // the window owns the driver, which runs on these services
};

TEST(BackupRoundTrip, MtkDrive) {
  auto backups = std::make_unique<MemoryBackups>();
  UpdateRig rig;
  rig.setOptions({{8, '1'}, {11, '1'}, {12, '1'}});  // unattended, MTK path
  MtkPc pc(rig);
  const std::vector<uint8_t> before = pc.chip.content();
  rig.start().show();
  rig.settle();
  EXPECT_EQ(pc.drive->revision(), kNewRevision);
  const Saved saved = savedBackup(*backups, "KORVANEX_DVD_RW_DRIVE_1.00_slot0");
  EXPECT_EQ(saved.bytes, before);
  EXPECT_NE(saved.side.find("Read: MTK driver flash block reads of 256 bytes"), std::string::npos) << saved.side;
  EXPECT_NE(saved.side.find("SST39SF512"), std::string::npos);
  EXPECT_TRUE(backupFailures().empty());
  // Identified, read whole, then erased.
  size_t blockReads = 0;
  bool identified = false, erased = false;
  for (const auto& r : pc.model.log()) {
    identified |= r.request == sim::MtkRequest::IdentifyFlash;
    erased |= r.request == sim::MtkRequest::EraseFlash;
    if (r.request == sim::MtkRequest::ReadFlashBlock) {
      EXPECT_TRUE(identified && !erased);
      ++blockReads;
    }
  }
  EXPECT_TRUE(erased);
  EXPECT_EQ(blockReads, 0x10000u / 256);
  backups.reset();  // the restore runs without a backup

  restart(rig, saved.bytes).show();
  rig.settle();
  EXPECT_EQ(pc.driver->result(), 0);
  EXPECT_EQ(pc.drive->revision(), kOld);
  EXPECT_EQ(pc.chip.content(), before);
}

TEST(BackupRoundTrip, MtkBackupThatFailsLeavesTheChipUntouched) {
  const struct {
    const char* name;
    bool failReads;
    int writesLeft;
    const char* reason;
  } rows[] = {
      {"ReadFailsHalfWay", true, -1, "the flash read stopped at 0x8000 of 0x10000"},
      {"FileCannotBeWritten", false, 0, "could not be written"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    MemoryBackups backups;
    backups.writesLeft = r.writesLeft;
    UpdateRig rig;
    rig.setOptions({{8, '1'}, {11, '1'}, {12, '1'}});
    MtkPc pc(rig);
    // Every block read from the middle of the chip on goes unanswered.
    if (r.failReads) pc.model.addFault({sim::MtkRequest::ReadFlashBlock, 128, 0});
    const std::vector<uint8_t> before = pc.chip.content();
    rig.start().show();
    rig.settle();
    EXPECT_EQ(pc.driver->result(), kMtkResultBackupFailed);
    EXPECT_TRUE(rig.main->updateFailed());
    EXPECT_EQ(pc.chip.content(), before);
    EXPECT_EQ(pc.drive->revision(), kOld);
    EXPECT_EQ(pc.model.count(sim::MtkRequest::EraseFlash), 0);
    EXPECT_EQ(pc.model.count(sim::MtkRequest::WriteBytes) + pc.model.count(sim::MtkRequest::WritePage), 0);
    // The batch's failure message tells it (and the end of the run does not
    // tell it again).
    const ui::FormView* box = rig.lastBox();
    ASSERT_TRUE(box && box->control("Message"));
    const std::string& message = box->control("Message")->text;
    EXPECT_EQ(message.rfind(std::string(texts::updateFailed(0)) + "\n" + texts::backupFailed(0) +
                                "\nFirmware backup of KORVANEX DVD RW DRIVE 1.00 (slot0) failed: ",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find(r.reason), std::string::npos) << message;
    EXPECT_NE(message.find("Nothing was written to this drive."), std::string::npos);
    EXPECT_TRUE(backupFailures().empty());
  }
}

}  // namespace
}  // namespace tarvo::test
