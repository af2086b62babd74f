// The direct port path through the whole program: startup opens the path
// (port access, device manager, the scan that releases the system's drives),
// lists the drives found on the simulated ATA channels, the Update command
// flashes the selected one on the worker thread, and the completion scans
// again.
#include <gtest/gtest.h>

#include <memory>

#include "../update/update_fixture.h"
#include "ports/ata_engine.h"
#include "ports/port_functions.h"
#include "ports/serial_path.h"
#include "sim/ata/sim_device_manager.h"
#include "sim/ata/sim_port_access.h"
#include "sim/flash/serial_flash.h"

namespace tarvo::test {
namespace {

// A release for the direct port path (option 21) and a PC with two ATA
// drives: the KORVANEX the package fits, with its serial flash behind the
// flash-mode window, on 1F0h as master; another maker's drive on 170h as slave.
class SerialPathRun : public ::testing::Test {
 protected:
  SerialPathRun() : chip(*sim::findFlashChip("MX25L2005")) {
    rig.setOptions({{11, '1'}, {21, '1'}});
    rig.drives.clear();  // nothing on the SCSI side
    sim::AtaChannel& primary = rig.system.addAtaChannel(kPrimaryChannel, 0x3F6);
    sim::DriveConfig fitting;
    fitting.flashSize = chip.chip().size;
    korvanex = &rig.system.addAtaDrive(primary, 0, fitting, sim::FlashWindowConfig{0x72, &chip, true});
    sim::AtaChannel& secondary = rig.system.addAtaChannel(kSecondaryChannel, 0x376);
    sim::DriveConfig other;
    other.vendor = "OTHERCO";
    other.product = "CD-ROM 52X";
    other.revision = "2.10";
    otherco = &rig.system.addAtaDrive(secondary, 1, other);
    rig.serialDriverFactory = serialPathFactory();
  }
  ~SerialPathRun() override { rig.main.reset(); }  // the path object ends while its helpers exist

  TSerialDriver& driver() { return *serialDriverInstance(); }

  UpdateRig rig;
  sim::SerialFlash chip;
  sim::OpticalDrive* korvanex = nullptr;
  sim::OpticalDrive* otherco = nullptr;
  sim::SimPortAccess access{rig.system.ports()};
  ScopedPortAccess portsInstalled{access};
  sim::SimDeviceManager devices;
  ScopedDeviceManager devicesInstalled{devices};
};

TEST_F(SerialPathRun, StartupReleasesTheDrivesAndListsThemByPort) {
  TTarvoMain& w = rig.start();
  EXPECT_TRUE(rig.windowShown());
  EXPECT_EQ(devices.removals, 1);
  EXPECT_EQ(w.driveListText, "[01F0/A0] KORVANEXDVD RW DRIVE    1.00\n[0170/B0] OTHERCO CD-ROM 52X      2.10\n");
  EXPECT_EQ(w.cboDrives.itemIndex(), 0);
  ASSERT_NE(driver().SelectedDrive(), nullptr);
  EXPECT_EQ(driver().SelectedDrive()->ioBase, kPrimaryChannel);
  EXPECT_EQ(korvanex->countOpcode(0x12), 1u);
  bool noticeShown = false;
  for (const auto& f : rig.tk.transcript()) noticeShown |= f.event == "show" && f.className == "TShortMsg";
  EXPECT_TRUE(noticeShown);
}

TEST_F(SerialPathRun, UpdateFlashesTheSelectedDriveThenScansAgain) {
  rig.start();
  const size_t inquiries = korvanex->countOpcode(0x12);
  rig.updateEntry(0);
  // The completion scanned again, without taking the drives away a second time.
  EXPECT_EQ(devices.removals, 1);
  EXPECT_GT(korvanex->countOpcode(0x12), inquiries);
  EXPECT_EQ(otherco->countOpcode(0xDF), 0u);  // the other drive was never asked to unlock
  EXPECT_EQ(driver().count, 2);
}

// Without a device manager helper the scan finds nothing: the list is empty
// and the startup ends with the no-fitting-drive message.
TEST(SerialPathWithoutHelper, ListsNothing) {
  UpdateRig rig;
  rig.setOptions({{11, '1'}, {21, '1'}});
  rig.drives.clear();
  sim::AtaChannel& primary = rig.system.addAtaChannel(kPrimaryChannel, 0x3F6);
  sim::OpticalDrive& d = rig.system.addAtaDrive(primary, 0, sim::DriveConfig{});
  sim::SimPortAccess access(rig.system.ports());
  ScopedPortAccess installed(access);
  rig.serialDriverFactory = serialPathFactory();
  rig.start();
  EXPECT_EQ(rig.main->driveListText, "");
  EXPECT_EQ(d.countOpcode(0x12), 0u);
  rig.main.reset();
}

}  // namespace
}  // namespace tarvo::test
