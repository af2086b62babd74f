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
#include "app/startup_texts.h"
#include "app/update_texts.h"
#include "ports/ata_engine.h"
#include "ports/port_functions.h"
#include "ports/serial_path.h"
#include "sim/ata/sim_device_manager.h"
#include "sim/ata/sim_port_access.h"
#include "sim/flash/serial_flash.h"

namespace tarvo::test {
namespace {

constexpr uint32_t kSmallImage = 8192;  // the identity sits at 1000h

// Where the fitting drive sits and what its flash window and chip are.
struct Layout {
  const char* name;
  uint8_t variant;       // the window's flash-mode status byte
  const char* chipName;  // the serial chip behind the window
  uint16_t fittingBase;  // the KORVANEX the package fits
  int fittingPosition;
  uint16_t otherBase;    // another maker's drive
  int otherPosition;
  int fittingEntry;      // its list entry
  const char* listBefore;
  const char* listAfter;
};

const Layout kLayouts[] = {
    {"Window72OnPrimaryMaster", 0x72, "MX25L2005", kPrimaryChannel, 0, kSecondaryChannel, 1, 0,
     "[01F0/A0] KORVANEXDVD RW DRIVE    1.00\n[0170/B0] OTHERCO CD-ROM 52X      2.10\n",
     "[01F0/A0] KORVANEXDVD RW DRIVE    1.10\n[0170/B0] OTHERCO CD-ROM 52X      2.10\n"},
    {"Window73OnSecondarySlave", 0x73, "SST25LF040A/SST25VF040", kSecondaryChannel, 1, kPrimaryChannel, 0, 1,
     "[01F0/A0] OTHERCO CD-ROM 52X      2.10\n[0170/B0] KORVANEXDVD RW DRIVE    1.00\n",
     "[01F0/A0] OTHERCO CD-ROM 52X      2.10\n[0170/B0] KORVANEXDVD RW DRIVE    1.10\n"},
};

uint16_t controlPort(uint16_t base) { return base == kPrimaryChannel ? 0x3F6 : 0x376; }

// A release for the direct port path (option 21) and a PC with two ATA
// drives on the legacy channels: the KORVANEX the package fits, with its
// serial flash behind the flash-mode window, and another maker's drive.
class SerialPathRun : public ::testing::TestWithParam<Layout> {
 protected:
  SerialPathRun() : layout(GetParam()), chip(*sim::findFlashChip(layout.chipName)) {
    rig.setOptions({{11, '1'}, {21, '1'}});
    rig.drives.clear();  // nothing on the SCSI side
    sim::AtaChannel& primary = rig.system.addAtaChannel(kPrimaryChannel, controlPort(kPrimaryChannel), sim::kBatchedChannel);
    sim::AtaChannel& secondary =
        rig.system.addAtaChannel(kSecondaryChannel, controlPort(kSecondaryChannel), sim::kBatchedChannel);
    auto channel = [&](uint16_t base) -> sim::AtaChannel& { return base == kPrimaryChannel ? primary : secondary; };
    sim::DriveConfig fitting;
    fitting.flashSize = chip.chip().size;
    korvanex = &rig.system.addAtaDrive(channel(layout.fittingBase), layout.fittingPosition, fitting,
                                       sim::FlashWindowConfig{layout.variant, &chip, true});
    sim::DriveConfig other;
    other.vendor = "OTHERCO";
    other.product = "CD-ROM 52X";
    other.revision = "2.10";
    otherco = &rig.system.addAtaDrive(channel(layout.otherBase), layout.otherPosition, other);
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

  const Layout& layout;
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

TEST_P(SerialPathRun, StartupReleasesTheDrivesAndListsThemByPort) {
  TTarvoMain& w = rig.start();
  EXPECT_TRUE(rig.windowShown());
  EXPECT_EQ(devices.removals, 1);
  EXPECT_EQ(w.driveListText, layout.listBefore);
  // The window starts on the drive the package fits, and the path has it selected.
  EXPECT_EQ(w.cboDrives.itemIndex(), layout.fittingEntry);
  ASSERT_NE(driver().SelectedDrive(), nullptr);
  EXPECT_EQ(driver().SelectedDrive()->ioBase, layout.fittingBase);
  EXPECT_EQ(korvanex->countOpcode(0x12), 1u);
  bool noticeShown = false;
  for (const auto& f : rig.tk.transcript()) noticeShown |= f.event == "show" && f.className == "TShortMsg";
  EXPECT_TRUE(noticeShown);
}

TEST_P(SerialPathRun, UpdateFlashesTheSelectedDriveThenScansAgain) {
  TTarvoMain& w = rig.start();
  const size_t inquiries = korvanex->countOpcode(0x12);
  rig.updateEntry(layout.fittingEntry);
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
  EXPECT_EQ(driver().count, 2);
  EXPECT_EQ(w.driveListText, layout.listAfter);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SerialPathRun, ::testing::ValuesIn(kLayouts),
                         [](const auto& row) { return std::string(row.param.name); });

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

// A build that has no port library to install: the path is not ready, no
// drive is touched, and the startup refuses with the device message and the
// second line of the update engine's placeholder refusal.
TEST(SerialPathWithoutReleaseData, DeviceMessageSaysNothingIsWritten) {
  UpdateRig rig;
  rig.setOptions({{11, '1'}, {21, '1'}});
  rig.drives.clear();
  sim::AtaChannel& primary = rig.system.addAtaChannel(kPrimaryChannel, 0x3F6);
  rig.system.addAtaDrive(primary, 0, sim::DriveConfig{});
  DeadPortAccess dead;
  ScopedPortAccess installed(dead);
  sim::SimDeviceManager devices;
  ScopedDeviceManager devicesInstalled(devices);
  rig.serialDriverFactory = []() -> std::unique_ptr<SerialPathDriver> {
    std::unique_ptr<TSerialDriver> driver = OpenSerialPath();
    driver->missingPortLibrary = true;  // as OpenSerialPath finds it in a build without the library
    return driver;
  };
  rig.start();
  EXPECT_FALSE(rig.windowShown());
  ASSERT_NE(rig.lastBox(), nullptr);
  EXPECT_EQ(rig.lastBox()->caption, texts::deviceCaption(0));
  EXPECT_EQ(rig.lastBox()->control("Message")->text,
            std::string(texts::deviceText(0)) + "\n" + texts::kNothingWritten);
  EXPECT_EQ(rig.system.ports().accesses(), 0u);
  EXPECT_EQ(rig.main->exitCode, 0);
  rig.main.reset();
}

}  // namespace
}  // namespace tarvo::test
