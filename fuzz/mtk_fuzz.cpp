// Drives the MTK path over a driver device whose every reply comes from the
// input: opening, the scan of the eight positions, selection, PCI access and
// a whole flash sequence (write with or without a kept range, or a dump), on
// the NT or the 9x line. Checks that the drive records stay terminated text,
// that the number of requests and the virtual time stay within what the
// sequence's bounded polls allow, and that progress stays within 0..100.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "mtk/mtk_driver.h"
#include "mtk/mtk_flash_results.h"
#include "os/clock.h"
#include "os/fake/fake_driver_services.h"
#include "os/fake/fake_system_services.h"
#include "os/virtual_clock.h"

using tarvo::fuzz::Input;
using tarvo::fuzz::fail;

namespace {

// Every request any run may make whatever the replies: the scans, the block
// reads of a 1 MiB dump or kept range, and six write-and-verify attempts of
// every chunk, with room to spare. Each request the input rejects uses an
// input byte, so the input's length is added.
constexpr uint64_t kRequestBudget = 200000;
// The longest pause between two requests (a chunk write's repeat), and the
// fixed pauses of the sequence (1 s, 3 s, 1 s), in seconds.
constexpr double kLongestPauseSeconds = 0.5;
constexpr double kFixedPausesSeconds = 5.0;

class FuzzDevice : public tarvo::DriverDevice {
 public:
  FuzzDevice(Input& in, uint64_t& requests, uint64_t budget) : in_(in), requests_(requests), budget_(budget) {}

  bool request(uint32_t, std::span<uint8_t> input, std::span<uint8_t> output, std::span<uint8_t> target,
               uint32_t* returned) override {
    if (++requests_ > budget_) fail();  // a loop that does not end
    if (returned) *returned = uint32_t(output.size());
    if (in_.empty()) {  // a drive that answers every request with FFh
      fill(output, 0xFF);
      fill(target, 0xFF);
      return true;
    }
    const uint8_t how = in_.next();
    switch (how & 7) {
      case 0: return false;  // the system refused the request
      case 1:                // every reply byte from the input
        copy(output);
        copy(target);
        return true;
      case 2: {  // every reply byte the same
        const uint8_t v = in_.next();
        fill(output, v);
        fill(target, v);
        return true;
      }
      case 3: return true;  // accepted, nothing written back
      case 4:               // the 9x line's answer in the request block
        copy(input.first(std::min<size_t>(input.size(), 8)));
        return true;
      case 5: {  // a short reply: the first bytes only
        const size_t k = std::min<size_t>(in_.next(), output.size());
        copy(output.first(k));
        return true;
      }
      default: {  // a status byte at each of the places replies carry one
        const uint8_t v = in_.next();
        for (size_t at : {size_t(0), size_t(12), size_t(512)})
          if (at < output.size()) output[at] = v;
        return true;
      }
    }
  }

 private:
  void copy(std::span<uint8_t> s) {
    for (uint8_t& b : s) b = in_.next(0xFF);
  }
  static void fill(std::span<uint8_t> s, uint8_t v) { std::fill(s.begin(), s.end(), v); }

  Input& in_;
  uint64_t& requests_;
  uint64_t budget_;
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

  // The run's shape: line, operation, drive, image length and kept range.
  const uint8_t shape = in.next();
  const bool nt = (shape & 1) != 0;
  const bool write = (shape & 2) != 0;
  const bool preserve = (shape & 4) != 0;
  const int slot = (shape >> 3) & 7;
  const uint32_t length = in.next16() % 2048 + 1;
  const uint32_t preserveStart = in.next32() % (tarvo::kMtkMaxImage + 0x1000);
  const uint32_t preserveLength = uint32_t(in.next16()) * 16;

  uint64_t requests = 0;
  const uint64_t budget = kRequestBudget + size;
  tarvo::FakeDriverServices services;
  tarvo::FakeSystemServices system;
  if (!nt) system.version = {4, 10, 2222, tarvo::kPlatformWindows};
  services.deviceOpener = [&](const std::string&, const tarvo::DeviceOpenParameters&, uint32_t&) {
    return std::make_unique<FuzzDevice>(in, requests, budget);
  };
  static const std::vector<uint8_t> sys(tarvo::kMtkSysSize, 0x5A), vxd(tarvo::kMtkVxdSize, 0xA5);
  tarvo::MtkDriver driver(services, system, tarvo::MtkDriverImages{sys, vxd, false});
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
  const uint64_t before = requests;
  driver.PrepareFlash(std::move(p));
  driver.RunFlash();
  // Time passes only in the sequence's pauses between requests.
  const double elapsed = clock->seconds() - start;
  if (elapsed > double(requests - before + 1) * kLongestPauseSeconds + kFixedPausesSeconds) fail();
  checkRecords(driver);
  return 0;
}
