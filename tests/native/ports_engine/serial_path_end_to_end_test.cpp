// The direct port path through the whole program: startup opens the path
// (port access, device manager, the scan that releases the system's drives),
// lists the drives found on the simulated ATA channels, the Update command
// flashes the selected one on the worker thread, and the completion scans
// again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

constexpr uint32_t kSmallImage = 8192;  // the identity sits at 1000h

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
    // The direct port path writes the package's image as it is: a plain one,
    // small so that the run through the register window stays quick.
    image = sim::firmwareImage(kSmallImage, "KORVANEX", "DVD RW DRIVE", kNewRevision);
    PackageWriter w = rig.writer();
    w.setImageSize(0, kSmallImage);
    std::memcpy(w.imageArea().data(), image.data(), image.size());
  }
  ~SerialPathRun() override { rig.main.reset(); }  // the path object ends while its helpers exist

  TSerialDriver& driver() { return *serialDriverInstance(); }

  UpdateRig rig;
  sim::SerialFlash chip;
  sim::OpticalDrive* korvanex = nullptr;
  sim::OpticalDrive* otherco = nullptr;
  std::vector<uint8_t> image;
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
  TTarvoMain& w = rig.start();
  const size_t inquiries = korvanex->countOpcode(0x12);
  rig.updateEntry(0);
  EXPECT_EQ(driver().result(), 0);
  EXPECT_EQ(w.lblMsg.text(), "Done.");
  EXPECT_EQ(w.lblPercent.text(), "100 %");
  EXPECT_TRUE(rig.dialogs().empty());
  // The chip holds the image, and the rest of it is erased.
  const std::vector<uint8_t> content = chip.content();
  ASSERT_EQ(content.size(), chip.chip().size);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), content.begin()));
  EXPECT_TRUE(std::all_of(content.begin() + std::ptrdiff_t(image.size()), content.end(),
                          [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(otherco->countOpcode(0xDF), 0u);  // the other drive was never asked to unlock
  // The drive restarted from its new flash; the completion scanned again,
  // without taking the drives away a second time, and lists it at the new revision.
  EXPECT_EQ(korvanex->revision(), kNewRevision);
  EXPECT_GT(korvanex->countOpcode(0x12), inquiries);
  EXPECT_EQ(devices.removals, 1);
  ASSERT_EQ(driver().count, 2);
  EXPECT_EQ(std::string(driver().drives[0].revision), kNewRevision);
  EXPECT_EQ(w.driveListText, "[01F0/A0] KORVANEXDVD RW DRIVE    1.10\n[0170/B0] OTHERCO CD-ROM 52X      2.10\n");
}

// A port library that does not work: reads give 0 and writes do nothing.
class DeadPortAccess : public PortAccess {
 public:
  bool ready() const override { return false; }
  uint8_t inByte(uint16_t) override { return 0; }
  uint16_t inWord(uint16_t) override { return 0; }
  void outByte(uint16_t, uint8_t) override {}
  void outWord(uint16_t, uint16_t) override {}
};

// With the port library not ready the scan is skipped: no drive is touched,
// the list stays empty and the startup ends with the no-fitting-drive message.
TEST(SerialPathNotReady, ListsNothingAndTouchesNoDrive) {
  UpdateRig rig;
  rig.setOptions({{11, '1'}, {21, '1'}});
  rig.drives.clear();
  sim::AtaChannel& primary = rig.system.addAtaChannel(kPrimaryChannel, 0x3F6);
  rig.system.addAtaDrive(primary, 0, sim::DriveConfig{});
  DeadPortAccess dead;
  ScopedPortAccess installed(dead);
  sim::SimDeviceManager devices;
  ScopedDeviceManager devicesInstalled(devices);
  rig.serialDriverFactory = serialPathFactory();
  rig.start();
  EXPECT_EQ(rig.main->driveListText, "");
  EXPECT_EQ(rig.system.ports().accesses(), 0u);
  EXPECT_EQ(devices.removals, 0);
  EXPECT_FALSE(rig.windowShown());
  rig.main.reset();
  EXPECT_EQ(devices.reenumerations, 1);  // the end of the path object still brings the drives back
}

}  // namespace
}  // namespace tarvo::test
