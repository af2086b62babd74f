// TSerialDriver's scan over simulated channels: which ports are probed in
// which order, what the records hold, and the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "fake_device_manager.h"
#include "ports/ata_engine.h"
#include "ports/serial_driver.h"

namespace tarvo::test {
namespace {

// One listed drive as the scan should find it.
struct Listed {
  uint16_t port;
  int16_t lun;
  std::string idString;
};

std::string text(const char* field) { return std::string(field); }

class Scan : public PortsOnSim {
 protected:
  Scan() : managerInstalled(manager) {}

  sim::AtaChannel& channel(uint16_t base) { return sys.addAtaChannel(base, uint16_t(base + 0x206)); }
  std::vector<Listed> listed(const TSerialDriver& d) {
    std::vector<Listed> out;
    for (int i = 0; i < d.count; ++i) {
      const DriveRecord* r = d.DriveAt(i);
      if (!r) break;
      out.push_back({r->ioBase, r->lun, r->idString});
    }
    return out;
  }
  static void expectListed(const std::vector<Listed>& got, const std::vector<Listed>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].port, want[i].port);
      EXPECT_EQ(got[i].lun, want[i].lun);
      EXPECT_EQ(got[i].idString, want[i].idString);
    }
  }

  FakeDeviceManager manager;
  ScopedDeviceManager managerInstalled;
};

TEST_F(Scan, LegacyChannelsSlaveFirstThenControllerRangesThenAdapters) {
  sim::AtaChannel& primary = channel(0x1F0);
  drive(primary, 0, "KORVANEX", "DVD RW DRIVE", "1.00");
  drive(primary, 1, "MERU", "DVD RW QT-M41B", "UFY1");
  sim::AtaChannel& secondary = channel(0x170);
  drive(secondary, 0, "QEMU", "QEMU DVD-ROM", "2.5+");
  sim::AtaChannel& extra = channel(0xD000);
  drive(extra, 1, "PCI", "IDE SLAVE", "0001");
  sim::AtaChannel& adapter = channel(0xE000);
  drive(adapter, 0, "SCSI", "ADAPTER DRIVE", "0002");
  // The IDE controller also reports the legacy channel, which is not probed twice.
  manager.ide = {{"PCI\\VEN_8086&DEV_7010", {{0x1F0, 0x1F7}, {0x3F6, 0x3F6}, {0xD000, 0xD007}}}};
  manager.scsi = {{"PCI\\VEN_1000&DEV_0012", {{0xE000, 0xE007}}}};

  TSerialDriver driver;
  driver.ScanDrives(true);
  expectListed(listed(driver), {{0x1F0, 1, "MERU    DVD RW QT-M41B  UFY1"},
                                {0x1F0, 0, "KORVANEXDVD RW DRIVE    1.00"},
                                {0x170, 0, "QEMU    QEMU DVD-ROM    2.5+"},
                                {0xD000, 1, "PCI     IDE SLAVE       0001"},
                                {0xE000, 0, "SCSI    ADAPTER DRIVE   0002"}});
  EXPECT_EQ(driver.ideControllerCount, 1);
  EXPECT_EQ(driver.scsiAdapterCount, 1);
  EXPECT_EQ(driver.selected, 0);
  ASSERT_NE(driver.SelectedDrive(), nullptr);
  EXPECT_EQ(driver.SelectedDrive()->ioBase, 0x1F0);
  EXPECT_EQ(driver.records().size(), 5u);
  EXPECT_EQ(manager.calls.front(), "RemoveCdromDevices");
  // The primary channel's drives answered once each (one reset, one INQUIRY).
  EXPECT_EQ(primary.writes(7), 4u);
}

TEST_F(Scan, RecordFieldsSplitTheIdentity) {
  drive(channel(0x1F0), 0, "MERU", "DVD RW QT-M41B", "UFY1");
  TSerialDriver driver;
  driver.ScanDrives(true);
  const DriveRecord* r = driver.DriveAt(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(text(r->vendor), "MERU    ");
  EXPECT_EQ(text(r->product), "DVD RW QT-M41B  ");
  EXPECT_EQ(text(r->revision), "UFY1");
  EXPECT_EQ(text(r->idString), "MERU    DVD RW QT-M41B  UFY1");
  EXPECT_EQ(r->present, 1);
  EXPECT_EQ(r->lun, 0);
  EXPECT_EQ(r->ioBase, 0x1F0);
  EXPECT_EQ(r->hostAdapter, 0);
  EXPECT_EQ(r->target, 0);
  EXPECT_EQ(text(r->longRevision), "");
}

TEST_F(Scan, HardDiskAndEmptyPositionsAreNotListed) {
  sim::AtaChannel& primary = channel(0x1F0);
  sys.addAtaDisk(primary, 0);
  sim::AtaChannelConfig floating;
  floating.emptyValue = 0xFF;
  sys.addAtaChannel(0x170, 0x376, floating);
  TSerialDriver driver;
  const double start = now();
  driver.ScanDrives(true);
  EXPECT_EQ(driver.count, 0);
  EXPECT_EQ(driver.selected, -1);
  EXPECT_EQ(driver.SelectedDrive(), nullptr);
  // Each of the four positions costs its reset pause and nothing more.
  EXPECT_LT(now() - start, 0.41);
}

TEST_F(Scan, AbnormalDeviceIsListed) {
  sim::FaultRule silent;
  silent.opcode = 0x12;
  silent.action = sim::FaultAction::NoResponse;  // BSY until a reset
  drive(channel(0x170), 1).addFault(silent);
  TSerialDriver driver;
  driver.ScanDrives(true);
  ASSERT_EQ(driver.count, 1);
  EXPECT_EQ(text(driver.drives[0].idString), kAbnormalDevice);
  EXPECT_EQ(driver.drives[0].lun, 1);
}

TEST_F(Scan, ReleaseOnlyWhenAsked) {
  drive(channel(0x1F0), 0);
  TSerialDriver driver;
  driver.ScanDrives(false);
  EXPECT_EQ(driver.count, 1);
  EXPECT_EQ(manager.calls, (std::vector<std::string>{"EnumerateClassDevices(IDE)", "EnumerateClassDevices(SCSI)"}));
}

TEST_F(Scan, RescanClearsTheOldRecords) {
  sim::AtaChannel& primary = channel(0x1F0);
  drive(primary, 0);
  drive(primary, 1);
  TSerialDriver driver;
  driver.ScanDrives(true);
  ASSERT_EQ(driver.count, 2);
  primary.detach(1);
  driver.ScanDrives(false);
  EXPECT_EQ(driver.count, 1);
  EXPECT_EQ(driver.drives[0].lun, 0);
  EXPECT_EQ(driver.drives[1].present, 0);
  EXPECT_EQ(driver.DriveAt(1), nullptr);
}

TEST_F(Scan, SixteenRecordsAtMost) {
  // Two drives on each legacy channel and on eight extra channels: 20 answer.
  std::vector<IoRange> ranges;
  for (uint16_t base : {0x1F0, 0x170}) {
    sim::AtaChannel& ch = channel(base);
    drive(ch, 0), drive(ch, 1);
  }
  for (int i = 0; i < 8; ++i) {
    const uint16_t base = uint16_t(0xC000 + 0x10 * i);
    sim::AtaChannel& ch = channel(base);
    drive(ch, 0), drive(ch, 1);
    ranges.push_back({base, uint64_t(base + 7)});
  }
  manager.ide = {{"IDE0", ranges}};
  TSerialDriver driver;
  driver.ScanDrives(true);
  EXPECT_EQ(driver.count, TSerialDriver::kMaxDrives);
  EXPECT_EQ(driver.drives[15].ioBase, 0xC050);
  EXPECT_EQ(driver.drives[15].lun, 0);
}

TEST_F(Scan, SelectionStaysInsideTheList) {
  sim::AtaChannel& primary = channel(0x1F0);
  drive(primary, 0);
  drive(primary, 1);
  TSerialDriver driver;
  EXPECT_EQ(driver.selected, -1);
  EXPECT_EQ(driver.SelectedDrive(), nullptr);
  driver.ScanDrives(true);
  EXPECT_TRUE(driver.SelectDrive(1));
  EXPECT_EQ(driver.SelectedDrive(), &driver.drives[1]);
  EXPECT_FALSE(driver.SelectDrive(driver.count));
  EXPECT_FALSE(driver.SelectDrive(-1));
  EXPECT_EQ(driver.selected, 1);
  EXPECT_EQ(driver.DriveAt(2), nullptr);
}

// Without the device manager helper nothing is probed at all.
TEST(ScanWithoutHelper, ListsNothingAndTouchesNoPort) {
  ScopedVirtualClock clock;
  sim::SimSystem sys;
  sim::SimPortAccess access(sys.ports());
  ScopedPortAccess installed(access);
  sim::AtaChannel& primary = sys.addAtaChannel(0x1F0, 0x3F6);
  sys.addAtaDrive(primary, 0, sim::DriveConfig{});
  TSerialDriver driver;
  driver.ScanDrives(true);
  EXPECT_EQ(driver.count, 0);
  EXPECT_EQ(sys.ports().accesses(), 0u);
}

// The helper StartPortAccess installed: what happens to it at the end.
class WatchedDeviceManager : public FakeDeviceManager {
 public:
  WatchedDeviceManager(std::vector<std::string>& log, bool& destroyed) : log_(log), destroyed_(destroyed) {}
  ~WatchedDeviceManager() override { destroyed_ = true; }
  bool ReenumerateControllers() override {
    log_.push_back("ReenumerateControllers");
    return true;
  }

 private:
  std::vector<std::string>& log_;
  bool& destroyed_;
};

TEST(SerialDriverEnd, BringsTheDrivesBackWaitsAndEndsTheHelper) {
  ScopedVirtualClock clock;
  std::vector<std::string> log;
  bool destroyed = false;
  installDeviceManager(std::make_unique<WatchedDeviceManager>(log, destroyed));
  auto driver = std::make_unique<TSerialDriver>();
  EXPECT_EQ(serialDriverInstance(), driver.get());
  const double start = clock->seconds();
  driver.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"ReenumerateControllers"}));
  EXPECT_NEAR(clock->seconds() - start, 3.0, 0.001);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(deviceManager(), nullptr);
  EXPECT_EQ(serialDriverInstance(), nullptr);
}

}  // namespace
}  // namespace tarvo::test
