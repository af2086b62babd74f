// The direct port path through the fault matrix: TSerialDriver flashes a
// drive's serial chip through its flash-mode window, with the fault injected
// at the port-access seam at one command (a write to the command register).
#include <algorithm>
#include <string>

#include "fault_matrix.h"
#include "native/ports_engine/fake_device_manager.h"
#include "native/ports_flash/flash_rig.h"
#include "os/clock.h"
#include "ports/device_manager.h"
#include "ports/flash_window.h"
#include "ports/serial_chip_table.h"
#include "ports/serial_flash.h"
#include "ports/serial_flash_rules.h"

namespace tarvo::test {
namespace {

// A device that does not answer stays busy this long.
constexpr double kBusyMs = 5000;
constexpr double kStalledReadMs = 1.0;

// The longest a failing flash may wait beyond its clean run, from the waits of
// the sequence (serial_flash.cpp, serial_flash_program.cpp, flash_window.cpp,
// ata_engine.cpp). Each term is the limit of one wait and how often it can run
// to that limit on one run.
namespace waits {
// The engine's command time-out in a flash (kFlashCommandTimeout), and the
// reset after a command that timed out: a 100 ms pause, then the signature
// wait under the same time-out.
constexpr double kCommand = 1.0;
constexpr double kReset = 0.1 + kCommand;
// One ATAPI command at its worst: it ends in an error just inside its
// time-out, and the REQUEST SENSE after it times out and resets the device.
constexpr double kWorstPacket = kCommand + kCommand + kReset;
// TEST UNIT READY again 300 ms apart while the 2 s have not passed: the last
// one starts before 2.3 s and takes at most kWorstPacket.
constexpr double kUnitAttention = 2.0 + 0.3 + kWorstPacket;
// The unlock command, one packet.
constexpr double kUnlock = kWorstPacket;
// Flash mode entry: 200 ms, then 30 tries 50 ms apart.
constexpr double kEnter = 0.2 + 30 * 0.05;
// Leaving flash mode: the leave command again 50 ms apart, 30 times at most.
constexpr double kLeave = 30 * 0.05;
// One window operation whose status wait runs out: the window is lost then,
// and nothing after it waits on the drive.
constexpr double kLostWindow = flash_mode::kWindowWaitSeconds;
// A chip status wait gives up after 3 s unless the chip is busy; a busy chip
// is waited for up to the datasheet limit of its operation. Polls of a busy
// chip pause a 64th of the time waited, so a wait ends at most that late.
constexpr double kStatusWait = 3.0;
constexpr double kLatePoll = 1.0 + 1.0 / 64;
// Every drive access of a device that does not answer is charged a
// millisecond here (FaultyPorts), so each wait may end that late: a margin
// for the few hundred waits of a run.
constexpr double kStalledReads = 0.5;
}  // namespace waits

// The chip waits of the erase the sequence chose for the identified chip
// (the family rule and the chip size), each at its limit.
double eraseWaits(const SerialFlashState& s) {
  const SerialFamilyRule* rule = SerialFamilyRuleFor(s.family);
  if (rule == nullptr || s.chip == nullptr || s.chip->kind != SerialChipKind::Serial) return 0;
  double t = 0;
  // Families 6 and 8: the busy wait before the status write (whatever the
  // chip may still be doing) and the one after it.
  if (rule->unprotect == Unprotect::ClearStatus) t += chip_limits::kAnyOperationSeconds + chip_limits::kStatusWriteSeconds;
  if (rule->alwaysSectors || s.flashSize == kLargeFlash) {
    // Per erased block: the write-enable latch wait and the erase wait.
    uint32_t blocks = 0;
    if (rule->walk == SectorWalk::BootBlocks) {
      blocks = 5 + (s.flashSize > 0x10000 ? (s.flashSize - 0x10000) / 0x10000 : 0);
    } else {
      const uint32_t sector = s.chip->sectorSize != 0 ? s.chip->sectorSize : s.flashSize;
      blocks = (s.flashSize + sector - 1) / sector;
    }
    return t + blocks * (waits::kStatusWait + chip_limits::kSectorEraseSeconds);
  }
  // Chip erase: the lead's status wait, the latch wait, the erase wait.
  if (rule->lead != ChipEraseLead::None) t += waits::kStatusWait;
  return t + waits::kStatusWait + chip_limits::kChipEraseSeconds;
}

// Per 256-byte block: the latch wait before programming and the wait after it.
double programWaits(uint32_t imageSize) { return ((imageSize + 255) / 256) * 2 * waits::kStatusWait; }

double serialAllowance(const SerialFlashState& s, uint32_t imageSize) {
  return waits::kUnitAttention + waits::kUnlock + waits::kEnter + waits::kLeave + waits::kLostWindow +
         waits::kLatePoll * (eraseWaits(s) + programWaits(imageSize)) + waits::kStalledReads;
}

// The port-access seam with a fault at one command of the drive's channel.
class FaultyPorts : public PortAccess {
 public:
  FaultyPorts(PortAccess& inner, uint16_t base, sim::OpticalDrive& drive, sim::SerialFlash& chip)
      : inner_(inner), base_(base), drive_(drive), chip_(chip) {}

  Injection injection;
  uint64_t commands = 0;

  bool ready() const override { return true; }
  uint8_t inByte(uint16_t port) override {
    powerBack();
    stall(port);
    if (ours(port) && busy()) return (port == base_ + 7 || port == control()) ? 0x80 : 0xFF;
    uint8_t v = inner_.inByte(port);
    if (corruptNext_ && ours(port) && port != base_ + 7 && port != control()) {
      v ^= 0x01;
      corruptNext_ = false;
    }
    return v;
  }
  uint16_t inWord(uint16_t port) override {
    powerBack();
    stall(port);
    if (ours(port) && busy()) return 0xFFFF;
    uint16_t v = inner_.inWord(port);
    if (corruptNext_ && port == base_) {
      v ^= 0x0001;
      corruptNext_ = false;
    }
    return v;
  }
  void outByte(uint16_t port, uint8_t value) override {
    powerBack();
    if (port == base_ + 7) {
      const uint64_t n = ++commands;
      if (injection.position && n >= injection.position && !apply(n == injection.position)) return;
    }
    if (ours(port) && busy()) return;
    inner_.outByte(port, value);
  }
  void outWord(uint16_t port, uint16_t value) override {
    powerBack();
    if (ours(port) && busy()) return;
    inner_.outWord(port, value);
  }

 private:
  uint16_t control() const { return uint16_t(base_ == 0x170 ? 0x376 : 0x3F6); }
  bool ours(uint16_t port) const { return (port >= base_ && port <= base_ + 7) || port == control(); }
  bool busy() const { return processClock().now() < busyUntil_; }
  // A read of a device that does not answer is charged kStalledReadMs: the
  // program's waits are bounded on the clock, so they end as they would, in
  // a thousandth of the reads (each register access of the simulated channel
  // costs 1 us, and a 1 s time-out would take a million of them).
  void stall(uint16_t port) {
    if (ours(port) && (busy() || drive_.powerLost())) processClock().sleepMs(kStalledReadMs);
  }
  void powerBack() {
    if (chipOff_ && !drive_.powerLost()) {
      chip_.powerOn();
      chipOff_ = false;
    }
  }
  // At or after the position: false when the command write is lost.
  bool apply(bool at) {
    switch (injection.fault) {
      case Fault::FailsOnce: return !at;
      case Fault::FailsOnward: return false;
      case Fault::TimesOut:
        if (at) busyUntil_ = processClock().deadlineAfterMs(kBusyMs);
        return !at;
      case Fault::WrongByte:
        if (at) corruptNext_ = true;
        return true;
      case Fault::PowerLoss:
        if (at) {
          drive_.losePower();
          chip_.powerLoss();
          chipOff_ = true;
        }
        return true;
    }
    return true;
  }

  PortAccess& inner_;
  uint16_t base_;
  sim::OpticalDrive& drive_;
  sim::SerialFlash& chip_;
  int64_t busyUntil_ = 0;
  bool corruptNext_ = false;
  bool chipOff_ = false;
};

struct PortKind {
  const char* name;
  const char* chip;
  uint8_t variant;
  bool sampled;  // in the sampled run too: every family and both variants, each once
};

constexpr uint32_t kImageSize = 0x200;
// The sampled run: the first ten commands (the drive steps and the flash mode
// entry) and the last ten (the last read-back and the leave), two between.
constexpr Sample kPortSample{10, 2};

RunOutcome runPort(const PortKind& k, const Injection& in) {
  // The system's side: the scan that finds the drive takes the CD-ROM
  // devices away from the system, and the path object's end gives the
  // controllers back to it (they bring the drives back).
  FakeDeviceManager manager;
  ScopedDeviceManager managerInstalled(manager);
  const std::vector<uint8_t> image = testImage(kImageSize);
  RunOutcome out;
  {
    FlashRig rig(catalogueChip(k.chip), RigOptions{k.variant});
    FaultyPorts ports(rig.access, 0x170, *rig.drive, rig.chip);
    ScopedPortAccess installed(ports);
    rig.driver.ScanDrives(true);
    rig.driver.selected = -1;
    for (int i = 0; i < rig.driver.count; ++i)
      if (rig.driver.drives[size_t(i)].ioBase == 0x170 && rig.driver.drives[size_t(i)].lun == 1)
        rig.driver.selected = i;
    if (rig.driver.selected < 0) return out;  // not found: the clean run fails
    ports.commands = 0;
    ports.injection = in;

    const double start = rig.clock->seconds();
    out.success = rig.flash(image) == kSerialFlashOk;
    out.seconds = rig.clock->seconds() - start;
    out.commands = ports.commands;
    const std::vector<uint8_t> content = rig.chip.content();
    out.flashHoldsImage = std::equal(image.begin(), image.end(), content.begin());

    // Flash mode left; where the device no longer answers, the leaving at
    // least tried.
    const bool leaving = std::find(rig.texts.begin(), rig.texts.end(), std::string(serial_text::kLeaving)) !=
                         rig.texts.end();
    if (rig.inFlashMode() && !persistent(in.fault)) {
      out.restored = false;
      out.restoreNote = "the drive is still in flash mode";
    } else if (rig.inFlashMode() && !leaving) {
      out.restored = false;
      out.restoreNote = "leaving flash mode was not tried";
    }
  }
  const auto count = [&](const char* call) { return std::count(manager.calls.begin(), manager.calls.end(), call); };
  const auto removed = count("RemoveCdromDevices"), given = count("ReenumerateControllers");
  if (out.restored && (removed != 1 || given != 1)) {
    out.restored = false;
    out.restoreNote = "CD-ROM devices removed " + std::to_string(removed) + " times, controllers re-enumerated " +
                      std::to_string(given) + " times";
  }
  return out;
}

// Every family the sequence can program (family 3, the AT25F, has no erase
// and program rules: its flash always ends with code 5) and both window
// variants. The sampled run (CI) takes both variants and the SST, PMC and
// Macronix plans; the sector-by-sector plans of families 1, 6 and 7, some
// 20 to 60 s of sanitized run each, only the full run.
const PortKind kKinds[] = {
    {"JEDEC M25P40, 72h", "M25P40", 0x72, false},
    {"SST byte AAI, 72h", "SST25LF040A/SST25VF040", 0x72, true},
    {"SST word AAI, 73h", "SST25VF016B", 0x73, true},
    {"Winbond W25X40, 72h", "W25X40", 0x72, false},
    {"Spansion S25FL016A, 73h", "S25FL016A", 0x73, false},
    {"PMC Pm25LV040, 72h", "PM25LV040", 0x72, true},
    {"Macronix MX25L4005, 73h", "MX25L4005", 0x73, true},
};

void PrintTo(const PortKind& k, std::ostream* os) { *os << k.name; }

class PortMatrix : public ::testing::TestWithParam<PortKind> {};

TEST_P(PortMatrix, NoFalseSuccessNoHangNoMissedRestore) {
  const PortKind k = GetParam();
  if (!fullMatrix() && !k.sampled) GTEST_SKIP() << "full run only";
  // A clean flash first, for what the sequence identified: its erase plan
  // sets the chip waits of the bound.
  double allowance = 0;
  {
    FlashRig rig(catalogueChip(k.chip), RigOptions{k.variant});
    ASSERT_EQ(rig.flash(testImage(kImageSize)), kSerialFlashOk);
    allowance = serialAllowance(rig.driver.flash, kImageSize);
  }
  runMatrix({"port", k.name, [k](const Injection& in) { return runPort(k, in); },
             [allowance](double clean) { return clean + allowance; }, kPortSample});
}

INSTANTIATE_TEST_SUITE_P(FaultMatrix, PortMatrix, ::testing::ValuesIn(kKinds),
                         [](const auto& row) { return testName(row.param.name); });

}  // namespace
}  // namespace tarvo::test
