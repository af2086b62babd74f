// The direct port path through the fault matrix: TSerialDriver flashes a
// drive's serial chip through its flash-mode window, with the fault injected
// at the port-access seam at one command (a write to the command register).
#include <algorithm>
#include <string>

#include "fault_matrix.h"
#include "native/ports_flash/flash_rig.h"
#include "os/clock.h"
#include "ports/serial_flash.h"

namespace tarvo::test {
namespace {

// A device that does not answer stays busy this long.
constexpr double kBusyMs = 5000;
constexpr double kStalledReadMs = 1.0;

// The bound of one flash: the clean run, the unit attention wait (2 s), the
// flash mode entry (200 ms + 30 x 50 ms), a device left busy (kBusyMs), and
// the chip status waits a failing run meets before it gives up, each ending
// after 3 s (kStatusWaitSeconds of the flash sequence): an estimate of twelve
// of them (status writes, the erase, each page's program and read-back).
constexpr double kStatusWaitSeconds = 3.0;
constexpr int kStatusWaits = 12;
constexpr double kSerialAllowanceSeconds = 2 + 0.2 + 30 * 0.05 + kBusyMs / 1000.0 + kStatusWaits * kStatusWaitSeconds;

double serialBound(double clean) { return clean + kSerialAllowanceSeconds; }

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

RunOutcome runPort(const PortKind& k, const Injection& in) {
  FlashRig rig(catalogueChip(k.chip), RigOptions{k.variant});
  FaultyPorts ports(rig.access, 0x170, *rig.drive, rig.chip);
  ScopedPortAccess installed(ports);
  ports.injection = in;
  const std::vector<uint8_t> image = testImage(kImageSize);

  RunOutcome out;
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
  return out;
}

const PortKind kKinds[] = {
    {"SPI JEDEC, 73h", "MX25L4005", 0x73, true},
    {"SST byte AAI, 73h", "SST25LF040A", 0x73, false},
    {"SST word AAI, 73h", "SST25VF016B", 0x73, true},
    {"Atmel AT25F, 73h", "AT25F4096", 0x73, false},
    {"SPI JEDEC, 72h", "MX25L4005", 0x72, false},
    {"SST byte AAI, 72h", "SST25LF040A", 0x72, true},
    {"SST word AAI, 72h", "SST25VF016B", 0x72, false},
    {"Atmel AT25F, 72h", "AT25F4096", 0x72, true},
};

void PrintTo(const PortKind& k, std::ostream* os) { *os << k.name; }

class PortMatrix : public ::testing::TestWithParam<PortKind> {};

TEST_P(PortMatrix, NoFalseSuccessNoHangNoMissedRestore) {
  const PortKind k = GetParam();
  // Each run here polls the chip through the window register by register,
  // which makes it the costliest path: the sampled run (CI) takes half the
  // kinds.
  if (!fullMatrix() && !k.sampled) GTEST_SKIP() << "full run only";
  runMatrix({"port", k.name, [k](const Injection& in) { return runPort(k, in); }, serialBound});
}

INSTANTIATE_TEST_SUITE_P(FaultMatrix, PortMatrix, ::testing::ValuesIn(kKinds),
                         [](const auto& row) { return testName(row.param.name); });

}  // namespace
}  // namespace tarvo::test
