// Drives the MTK path over the simulator's driver model (a PC with a drive and
// its parallel flash chip) with the input standing between the program and
// the driver: for each request one input byte says whether it reaches the
// model or is refused, or whether the reply is made up from the input (all of
// it, one repeated byte, nothing, a short reply, the 9x line's answer in the
// request block, a status byte changed). Once the input is used up every
// request reaches the model. Runs the opening, the scan of the eight
// positions, selection, PCI access and a whole flash sequence (a write with or
// without a kept range, or a dump) on the NT or the 9x line.
//
// Checks: the drive records stay terminated text; the requests stay within
// what the bounded polls allow; the program's own waiting (the time outside
// the requests) stays within its pauses; progress stays within 0..100 and
// never goes back; and while no reply was made up (requests only refused or
// passed on), a write that reports success left the image in the chip and the
// kept range as it was; with every request passed on, the run succeeds.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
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

using tarvo::fuzz::Input;
using tarvo::fuzz::fail;

namespace {

// Every request any run may make whatever the replies: the scans, the block
// reads of a 1 MiB dump or kept range, and six write-and-verify attempts of
// every chunk, with room to spare. Each refused request uses an input byte,
// so the input's length is added.
constexpr uint64_t kRequestBudget = 400000;
// The longest pause between two requests (a chunk write's repeat), and the
// fixed pauses of the sequence (1 s, 3 s, 1 s), in seconds.
constexpr double kLongestPauseSeconds = 0.5;
constexpr double kFixedPausesSeconds = 5.0;

// Small chips of both kinds the MTK chip table knows (page write, erase then
// byte), so that a dump or a check of the content stays quick.
constexpr const char* kChips[] = {"SST39SF512", "W29C512A", "AT29C512", "SST29EE512", "SST39SF010A"};

double nowSeconds() {
  tarvo::Clock& c = tarvo::processClock();
  return double(c.now()) / double(c.frequency());
}

struct Run {
  uint64_t requests = 0;
  uint64_t budget = 0;
  bool madeUp = false;          // a reply did not come from the model
  bool refused = false;         // a request did not reach the model
  double secondsInRequests = 0;  // time the model's requests took
};

class FuzzDevice : public tarvo::DriverDevice {
 public:
  FuzzDevice(std::unique_ptr<tarvo::DriverDevice> model, Input& in, Run& run)
      : model_(std::move(model)), in_(in), run_(run) {}

  bool request(uint32_t code, std::span<uint8_t> input, std::span<uint8_t> output, std::span<uint8_t> target,
               uint32_t* returned) override {
    if (++run_.requests > run_.budget) fail();  // a loop that does not end
    const uint8_t how = in_.empty() ? 7 : in_.next();
    switch (how & 7) {
      case 0:  // the system refused the request
        run_.refused = true;
        return false;
      case 1:                // every reply byte from the input
        madeUp();
        copy(output);
        copy(target);
        return true;
      case 2: {  // every reply byte the same
        madeUp();
        const uint8_t v = in_.next();
        std::fill(output.begin(), output.end(), v);
        std::fill(target.begin(), target.end(), v);
        return true;
      }
      case 3: madeUp(); return true;  // accepted, nothing written back
      case 4:                         // the 9x line's answer in the request block
        madeUp();
        copy(input.first(std::min<size_t>(input.size(), 8)));
        return true;
      case 5: {  // a short reply: the first bytes only
        madeUp();
        const size_t k = std::min<size_t>(in_.next(), output.size());
        copy(output.first(k));
        return true;
      }
      case 6: {  // the model's reply with a status byte changed
        const bool ok = pass(code, input, output, target, returned);
        madeUp();
        const uint8_t v = in_.next();
        const size_t at = std::array<size_t, 3>{0, 12, 512}[(how >> 3) % 3];
        if (at < output.size()) output[at] = v;
        return ok;
      }
      default: return pass(code, input, output, target, returned);
    }
  }

 private:
  bool pass(uint32_t code, std::span<uint8_t> input, std::span<uint8_t> output, std::span<uint8_t> target,
            uint32_t* returned) {
    const double before = nowSeconds();
    const bool ok = model_->request(code, input, output, target, returned);
    run_.secondsInRequests += nowSeconds() - before;
    return ok;
  }
  void madeUp() { run_.madeUp = true; }
  void copy(std::span<uint8_t> s) {
    for (uint8_t& b : s) b = in_.next(0xFF);
  }

  std::unique_ptr<tarvo::DriverDevice> model_;
  Input& in_;
  Run& run_;
};

bool terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

void checkRecords(const tarvo::MtkDriver& driver) {
  int present = 0;
  for (int slot = 0; slot < tarvo::kMtkSlots; ++slot) {
    const tarvo::DriveRecord& r = driver.DriveAt(slot);
    if (!terminated(r.idString, sizeof r.idString) || !terminated(r.vendor, sizeof r.vendor) ||
        !terminated(r.product, sizeof r.product) || !terminated(r.revision, sizeof r.revision))
      fail();
    if (!terminated(driver.identityText(slot), 32) || !terminated(driver.revisionText(slot), 8)) fail();
    present += driver.presentFlag(slot);
  }
  if (present != driver.DriveCount()) fail();
  for (int n = 0; n < present; ++n)
    if (driver.PresentDriveAt(n) == nullptr) fail();
  if (driver.PresentDriveAt(present) != nullptr) fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarvo::ScopedVirtualClock clock;
  Input in{data, size};

  // The run's shape: line, operation, drive, chip, image length, kept range.
  const uint8_t shape = in.next();
  const bool nt = (shape & 1) != 0;
  const bool write = (shape & 2) == 0;
  const bool preserve = (shape & 4) != 0;
  const int slot = (shape >> 3) & 7;
  const char* chipName = kChips[in.next() % std::size(kChips)];
  const uint32_t length = in.next16() % 2048 + 1;
  const uint32_t preserveStart = in.next32() % 0x21000;  // past the largest chip's end too
  const uint32_t preserveLength = uint32_t(in.next16()) * 16;

  // The PC: four channels, the drive at its slot with its chip.
  tarvo::sim::SimSystem sim;
  static constexpr uint16_t kBase[4] = {0x1F0, 0x170, 0x1E8, 0x168};
  static constexpr uint16_t kControl[4] = {0x3F6, 0x376, 0x3EE, 0x36E};
  std::vector<tarvo::sim::AtaChannel*> channels;
  for (int c = 0; c < 4; ++c) channels.push_back(&sim.addAtaChannel(kBase[c], kControl[c]));
  sim.addAtaDrive(*channels[size_t(slot / 2)], slot % 2, tarvo::sim::DriveConfig{});
  tarvo::sim::DriverModelConfig modelConfig;
  modelConfig.line = nt ? tarvo::sim::MtkLine::NT : tarvo::sim::MtkLine::Win9x;
  modelConfig.keepLog = false;
  tarvo::sim::DriverModel model(sim, modelConfig);
  tarvo::sim::ParallelFlash chip(*tarvo::sim::findFlashChip(std::string_view(chipName)));
  std::vector<uint8_t> old(chip.content().size());
  for (size_t i = 0; i < old.size(); ++i) old[i] = uint8_t(i * 3 + 0x11);
  chip.fill(0, old);
  tarvo::sim::ModelFlash flash;
  model.setFlashChip(slot, &chip);
  model.setFlashHandler(&flash);

  Run run;
  run.budget = kRequestBudget + size;
  tarvo::FakeDriverServices services;
  tarvo::FakeSystemServices system;
  if (!nt) system.version.platformId = tarvo::kPlatformWindows;
  services.deviceOpener = [&](const std::string& name, const tarvo::DeviceOpenParameters& p, uint32_t& error)
      -> std::unique_ptr<tarvo::DriverDevice> {
    auto device = model.open(name, p, error);
    if (!device) return nullptr;
    return std::make_unique<FuzzDevice>(std::move(device), in, run);
  };
  tarvo::MtkDriver driver(services, system, tarvo::mtkDriverImages());
  driver.PrepareDriver();
  if (!driver.isOpen()) return 0;

  driver.ScanDrives();
  checkRecords(driver);
  driver.SelectDrive(slot);
  driver.RefreshSelectedDrive();
  checkRecords(driver);
  (void)driver.ReadPciConfig(0x80000000u);

  std::vector<uint8_t> image(length);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + 1);
  tarvo::MTKFLASH_PARAMETER p;
  p.image = image.data();
  p.length = length;
  p.writeOperation = write;
  p.dumpFileName = "/dev/null";
  p.preserve = preserve;
  p.preserveStart = preserveStart;
  p.preserveLength = preserveLength;
  int lastProgress = 0;
  p.onProgress = [&](int percent) {
    if (percent < lastProgress || percent > 100) fail();
    lastProgress = percent;
  };
  const double start = clock->seconds();
  const uint64_t requestsBefore = run.requests;
  const double inRequestsBefore = run.secondsInRequests;
  driver.PrepareFlash(std::move(p));
  driver.RunFlash();
  // The program itself waits only in its pauses between requests.
  const double waited = clock->seconds() - start - (run.secondsInRequests - inRequestsBefore);
  if (waited > double(run.requests - requestsBefore + 1) * kLongestPauseSeconds + kFixedPausesSeconds) fail();
  checkRecords(driver);

  // A healthy drive that got every request is updated (or dumped), unless the
  // range to keep goes past the chip's end.
  const bool keepFits = !preserve || uint64_t(preserveStart) + preserveLength <= old.size();
  if (!run.madeUp && !run.refused &&
      driver.result() != (keepFits || !write ? tarvo::kMtkResultOk : tarvo::kMtkResultPreserveTooLong))
    fail();
  // Never a false success while every reply was the model's own.
  if (write && !run.madeUp && driver.result() == tarvo::kMtkResultOk) {
    // The kept range holds the drive's own bytes, the rest of the image ours.
    const uint64_t keepEnd = preserve ? uint64_t(preserveStart) + preserveLength : 0;
    auto kept = [&](uint64_t a) { return preserve && a >= preserveStart && a < keepEnd; };
    for (uint32_t a = 0; a < length && a < old.size(); ++a)
      if (chip.at(a) != (kept(a) ? old[a] : image[a])) fail();
    for (uint64_t a = preserveStart; preserve && a < std::min<uint64_t>(keepEnd, old.size()); ++a)
      if (chip.at(uint32_t(a)) != old[a]) fail();
  }
  return 0;
}
