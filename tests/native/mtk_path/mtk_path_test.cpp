// The MTK path in the whole program: the startup lists drives through the
// driver, the update flashes the drive's parallel chip through the driver
// model, and the completion identifies the drive again; and the startup when
// the driver cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../update/update_fixture.h"
#include "mtk/mtk_driver.h"
#include "os/fake/fake_driver_services.h"
#include "sim/flash/flash_catalogue.h"
#include "sim/flash/parallel_flash.h"
#include "sim/mtk/driver_model.h"
#include "sim/mtk/model_flash.h"

namespace tarvo::test {
namespace {

// A PC on the MTK path: the drive the package fits as master on the primary
// channel, its firmware (1.00) in an SST39SF040, a disk as slave, another
// maker's drive on the secondary channel.
struct MtkPathPc {
  sim::SimSystem system;
  sim::DriverModel model{system};
  sim::ModelFlash flash;
  sim::ParallelFlash chip{*sim::findFlashChip(0xBF, 0xB7)};
  FakeDriverServices services;
  sim::OpticalDrive* drive = nullptr;
  MtkDriver* driver = nullptr;
  std::vector<uint8_t> sys = std::vector<uint8_t>(kMtkSysSize, 1), vxd = std::vector<uint8_t>(kMtkVxdSize, 2);

  // The window (which owns the driver) goes before the services it runs on.
  explicit MtkPathPc(UpdateRig& rig) : rig_(rig) {
    sim::AtaChannel& primary = system.addAtaChannel(0x1F0, 0x3F6);
    sim::AtaChannel& secondary = system.addAtaChannel(0x170, 0x376);
    sim::DriveConfig fits;
    fits.restartMs = 2000;
    drive = &system.addAtaDrive(primary, 0, fits);
    system.addAtaDisk(primary, 1);
    sim::DriveConfig other;
    other.vendor = "OTHERCO";
    other.product = "CD-ROM 52X";
    other.revision = "2.10";
    system.addAtaDrive(secondary, 0, other);
    chip.fill(0, sim::firmwareImage(0x80000, "KORVANEX", "DVD RW DRIVE", "1.00"));
    model.setFlashChip(0, &chip);
    model.setDrive(0, drive);
    model.setFlashHandler(&flash);
    services.deviceOpener = [this](const std::string& name, const DeviceOpenParameters& p, uint32_t& error) {
      return model.open(name, p, error);
    };
  }

  ~MtkPathPc() { rig_.main.reset(); }
  UpdateRig& rig_;

  MtkDriverFactory factory(FakeSystemServices& system) {
    return [this, &system]() -> std::unique_ptr<MtkPathDriver> {
      auto d = std::make_unique<MtkDriver>(services, system, MtkDriverImages{sys, vxd, false});
      d->PrepareDriver();
      driver = d.get();
      return d;
    };
  }
};

TEST(MtkPath, UnattendedUpdateThroughTheDriverModel) {
  UpdateRig rig;
  rig.setOptions({{8, '1'}, {11, '1'}, {12, '1'}});
  MtkPathPc pc(rig);
  rig.mtkDriverFactory = pc.factory(rig.fake);
  TTarvoMain& w = rig.start();
  ASSERT_NE(pc.driver, nullptr);
  // Listed through the driver: the two ATAPI drives, not the disk.
  EXPECT_EQ(pc.driver->DriveCount(), 2);
  EXPECT_TRUE(pc.driver->presentFlag(0));
  EXPECT_FALSE(pc.driver->presentFlag(1));
  EXPECT_TRUE(pc.driver->presentFlag(2));
  EXPECT_EQ(rig.hostsMade, 0);
  w.show();
  rig.settle();
  // The chip holds the new image; the drive booted from it and was listed again.
  const std::vector<uint8_t> image = plainImage();
  const std::vector<uint8_t> content = pc.chip.content();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), content.begin()));
  EXPECT_EQ(pc.drive->revision(), kNewRevision);
  EXPECT_EQ(pc.driver->result(), 0);
  EXPECT_STREQ(pc.driver->DriveAt(0).revision, kNewRevision);
  EXPECT_EQ(pc.model.cdromStops(), 0);  // the NT line stops the CD-ROMs through SetupAPI
  EXPECT_EQ(w.pbar.position(), 100);
  EXPECT_EQ(w.exitCode, 0);
}

// A driver that cannot be opened: five attempts, no drive listed; with
// access denied the startup shows the rights message.
TEST(MtkPath, DriverThatCannotBeOpened) {
  for (uint32_t error : {2u, 5u}) {
    SCOPED_TRACE(error);
    UpdateRig rig;
    rig.setOptions({{11, '1'}, {12, '1'}});
    MtkPathPc pc(rig);
    pc.model.refuseOpens = 99;
    pc.model.refuseError = error;
    rig.mtkDriverFactory = pc.factory(rig.fake);
    TTarvoMain& w = rig.start();
    ASSERT_NE(pc.driver, nullptr);
    EXPECT_EQ(pc.driver->DriveCount(), 0);
    EXPECT_EQ(pc.services.openTimesMs.size(), 5u);
    // Access denied: the rights message; otherwise the no-match message of
    // an empty list.
    ASSERT_FALSE(rig.dialogs().empty());
    const ui::FormView shown = rig.dialogs().back();
    const ui::ControlView* text = shown.control("Message");
    const bool accessMessage =
        text && text->text == "Access denied ! You must have administrator privilege to flash drives.";
    EXPECT_EQ(accessMessage, error == 5) << shown.className << " " << shown.caption;
    EXPECT_TRUE(w.terminationRequested());
  }
}

// Where the path cannot be used at all, the device message says why in its
// second line.
TEST(MtkPath, DeviceMessageCarriesTheNote) {
  UpdateRig rig;
  rig.setOptions({{11, '1'}, {12, '1'}});
  rig.deviceNote = "The MTK path needs the Windows driver.";
  TTarvoMain& w = rig.start();
  ASSERT_NE(rig.lastBox(), nullptr);
  const ui::ControlView* text = rig.lastBox()->control("Message");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Device object initialize failed !\nThe MTK path needs the Windows driver.");
  EXPECT_TRUE(w.terminationRequested());
}

}  // namespace
}  // namespace tarvo::test
