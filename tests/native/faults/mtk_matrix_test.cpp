// The MTK path through the fault matrix: MtkDriver flashes a drive's parallel
// chip through the driver model, with the fault injected at the driver-device
// seam (one request of the flash) by a wrapper around the model's device.
#include <algorithm>
#include <memory>

#include "fault_matrix.h"
#include "mtk/driver_images.h"
#include "mtk/mtk_driver.h"
#include "mtk/mtk_flash_results.h"
#include "os/clock.h"
#include "os/fake/fake_driver_services.h"
#include "os/fake/fake_system_services.h"
#include "os/virtual_clock.h"
#include "sim/flash/flash_catalogue.h"
#include "sim/flash/parallel_flash.h"
#include "sim/mtk/driver_model.h"
#include "sim/mtk/model_flash.h"
#include "sim/system.h"

namespace tarvo::test {
namespace {

// A request the driver never completes: the system gives up on it after this.
constexpr double kRequestNoAnswerMs = 5000;

// The bound of one flash: the clean run plus every bounded poll of the
// sequence that a fault can run to its limit (repeats x pause, MtkDriver's
// flash sequence): the drive's selection 1000 x 50 ms, the identify words
// 128 x 50 ms, flash entry and reset 16 x 50 ms each, the chip identification
// 1000 x 50 ms twice, the erase 1000 x 100 ms, one chunk write 1000 x 500 ms
// in each of its attempts, a byte read 1000 x 50 ms, a block read
// 1000 x 500 ms, the transfer mode 10000 x 500 ms; and one request left
// without an answer.
constexpr double kPollLimitsSeconds = 50 + 6.4 + 0.8 + 0.8 + 2 * 50 + 100 + kMtkChunkAttempts * 500.0 + 50 + 500 + 5000;

double mtkBound(double clean) { return clean + kPollLimitsSeconds + kRequestNoAnswerMs / 1000.0; }

// The driver's device with a fault at one request: requests are counted once
// `armed`; at `position` the fault applies.
class FaultyDevice : public DriverDevice {
 public:
  struct Shared {
    bool armed = false;
    uint64_t count = 0;
    Injection injection;
    sim::OpticalDrive* drive = nullptr;
    sim::ParallelFlash* chip = nullptr;
    bool chipOff = false;
  };
  FaultyDevice(std::unique_ptr<DriverDevice> inner, Shared& shared) : inner_(std::move(inner)), s_(shared) {}

  bool request(uint32_t code, std::span<uint8_t> input, std::span<uint8_t> output, std::span<uint8_t> target,
               uint32_t* returned) override {
    // The chip has power again once its drive has.
    if (s_.chipOff && !s_.drive->powerLost()) {
      s_.chip->powerOn();
      s_.chipOff = false;
    }
    if (!s_.armed) return inner_->request(code, input, output, target, returned);
    const uint64_t n = ++s_.count;
    const Injection& in = s_.injection;
    if (in.position == 0 || n < in.position) return inner_->request(code, input, output, target, returned);
    const bool at = n == in.position;
    switch (in.fault) {
      case Fault::FailsOnce:
        if (at) return false;
        break;
      case Fault::FailsOnward: return false;
      case Fault::TimesOut:
        if (!at) break;
        processClock().sleepMs(kRequestNoAnswerMs);
        return false;
      case Fault::WrongByte:
        if (at) {
          const bool ok = inner_->request(code, input, output, target, returned);
          std::span<uint8_t> answer = !target.empty() ? target : output;
          if (!answer.empty()) answer[size_t(n % answer.size())] ^= 0x01;
          return ok;
        }
        break;
      case Fault::PowerLoss:
        if (at) {
          s_.drive->losePower();
          s_.chip->powerLoss();
          s_.chipOff = true;
        }
        break;
    }
    return inner_->request(code, input, output, target, returned);
  }

 private:
  std::unique_ptr<DriverDevice> inner_;
  Shared& s_;
};

struct MtkKind {
  const char* name;
  const char* chip;  // catalogue name
  uint32_t length;
  bool preserve;
};

constexpr uint32_t kPreserveStart = 0x200, kPreserveLength = 0x100;
// SiS 5513 timing registers at power-on, and where the controller sits.
constexpr uint32_t kTiming40 = 0x11223344, kTiming44 = 0x55667788;
constexpr uint8_t kSisDevice = 2;

RunOutcome runMtk(const MtkKind& k, const Injection& in) {
  ScopedVirtualClock clock;
  sim::SimSystem system;
  sim::DriverModel model(system);
  sim::ModelFlash flash;
  const sim::FlashChip* entry = sim::findFlashChip(std::string_view(k.chip));
  if (!entry) return {};
  sim::ParallelFlash chip(*entry);
  sim::AtaChannel& primary = system.addAtaChannel(0x1F0, 0x3F6);
  system.addAtaChannel(0x170, 0x376);
  sim::DriveConfig config;
  config.flashSize = entry->size;
  sim::OpticalDrive& drive = system.addAtaDrive(primary, 0, config);
  std::vector<uint8_t> before(entry->size);
  for (size_t i = 0; i < before.size(); ++i) before[i] = uint8_t(i * 13 + 7);
  chip.fill(0, before);
  model.setFlashChip(0, &chip);
  model.setDrive(0, &drive);
  model.setFlashHandler(&flash);
  model.addSisBoard(kSisDevice, kTiming40, kTiming44);

  FaultyDevice::Shared shared;
  shared.drive = &drive;
  shared.chip = &chip;
  FakeDriverServices services;
  FakeSystemServices systemServices;
  services.deviceOpener = [&](const std::string& name, const DeviceOpenParameters& p, uint32_t& error) {
    std::unique_ptr<DriverDevice> d = model.open(name, p, error);
    return d ? std::unique_ptr<DriverDevice>(std::make_unique<FaultyDevice>(std::move(d), shared)) : nullptr;
  };
  MtkDriver driver(services, systemServices, mtkDriverImages());
  driver.PrepareDriver();
  if (!driver.isOpen() || !driver.SelectDrive(0)) return {};

  std::vector<uint8_t> image(k.length);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t((i * 7 + 3 + (i >> 8)) % 0xFF);
  std::vector<std::string> messages;
  MTKFLASH_PARAMETER p;
  p.image = image.data();
  p.length = k.length;
  p.writeOperation = true;
  p.preserve = k.preserve;
  p.preserveStart = kPreserveStart;
  p.preserveLength = kPreserveLength;
  p.onMessage = [&](const std::string& m) { messages.push_back(m); };
  shared.injection = in;
  shared.armed = true;

  RunOutcome out;
  const double start = clock->seconds();
  driver.PrepareFlash(std::move(p));
  driver.RunFlash();
  out.seconds = clock->seconds() - start;
  out.success = driver.result() == 0;
  out.commands = shared.count;

  std::vector<uint8_t> expected = image;
  if (k.preserve)
    std::copy_n(before.begin() + kPreserveStart, kPreserveLength, expected.begin() + kPreserveStart);
  const std::vector<uint8_t> content = chip.content();
  out.flashHoldsImage = std::equal(expected.begin(), expected.end(), content.begin());

  // Restores: the controller timing back (where requests work again; else the
  // restore step at least ran), the drive reset, the CD-ROMs started again.
  const auto ran = [&](const char* m) { return std::find(messages.begin(), messages.end(), m) != messages.end(); };
  const uint32_t sis = sim::pciAddress(0, kSisDevice, 1, 0);
  const bool timingBack = model.pci().at(sis | 0x40) == kTiming40 && model.pci().at(sis | 0x44) == kTiming44;
  int stops = 0, starts = 0;
  if (FakeSetupApi* api = services.setupApi())
    for (const auto& c : api->calls)
      if (c.name == "setClassInstallParams" && c.params.size() > 8) (c.params[8] == 5 ? stops : starts) += 1;
  if (!ran("RestorePCIData ...") || !ran("ResetDevice ...")) {
    out.restored = false;
    out.restoreNote = "the restore steps did not run";
  } else if (!persistent(in.fault) && !timingBack) {
    out.restored = false;
    out.restoreNote = "the controller timing is not restored";
  } else if (stops != starts) {
    out.restored = false;
    out.restoreNote = "CD-ROMs stopped " + std::to_string(stops) + ", started " + std::to_string(starts);
  }
  return out;
}

const MtkKind kKinds[] = {
    {"page write", "AT29C010A", 0x400, false},
    {"erase then byte", "SST39SF040", 0x400, false},
    {"page write, preserve", "AT29C010A", 0x400, true},
    {"erase then byte, preserve", "SST39SF040", 0x400, true},
};

void PrintTo(const MtkKind& k, std::ostream* os) { *os << k.name; }

class MtkMatrix : public ::testing::TestWithParam<MtkKind> {};

TEST_P(MtkMatrix, NoFalseSuccessNoHangNoMissedRestore) {
  const MtkKind k = GetParam();
  runMatrix({"MTK", k.name, [k](const Injection& in) { return runMtk(k, in); }, mtkBound});
}

// The kept range is read once before anything changes; a wrong byte in that
// read, or a chip without power answering it, must never be written back as
// the drive's own bytes and reported as success. Every request of the opening
// of the run (the kept range's reads among them) with both faults.
TEST(MtkPreserveRead, ASpoiledReadOfTheKeptRangeIsNeverWrittenBack) {
  constexpr uint64_t kOpening = 60;
  for (const MtkKind& k : kKinds) {
    if (!k.preserve) continue;
    for (uint64_t position = 1; position <= kOpening; ++position) {
      for (Fault fault : {Fault::WrongByte, Fault::PowerLoss}) {
        const RunOutcome r = runMtk(k, {position, fault});
        EXPECT_FALSE(r.success && !r.flashHoldsImage) << k.name << ", request " << position << ", " << faultName(fault);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FaultMatrix, MtkMatrix, ::testing::ValuesIn(kKinds),
                         [](const auto& row) { return testName(row.param.name); });

}  // namespace
}  // namespace tarvo::test
