// Drives AtapiDevice's enumeration, identification and the replies the flash
// protocol reads with arbitrary drive behaviour: the input chooses the drives
// the scan finds and every reply (status, sense, data, length moved). Runs on
// the virtual clock, so bounded waits end without real time passing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "atapi/atapi_device.h"
#include "os/virtual_clock.h"
#include "sim/atapi_host.h"
#include "sim/scsi_target.h"

namespace {

struct Input {
  const uint8_t* p;
  size_t n;
  bool empty() const { return n == 0; }
  uint8_t next() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
};

// A drive whose every reply comes from the input; once the input is used up
// it stops answering.
class FuzzDrive : public tarvo::sim::ScsiTarget {
 public:
  explicit FuzzDrive(Input& in) : in_(in) {}
  tarvo::sim::ScsiReply execute(const uint8_t*, tarvo::sim::DataDirection dir, uint8_t* data,
                                uint32_t length) override {
    tarvo::processClock().sleepMs(1);
    tarvo::sim::ScsiReply r;
    if (in_.empty()) {
      r.transportFailed = true;
      return r;
    }
    const uint8_t kind = in_.next();
    switch (kind & 3) {
      case 0: {  // good, with some data moved
        const uint32_t want = uint32_t(in_.next()) * 4;
        const uint32_t moved = want < length ? want : length;
        if (dir == tarvo::sim::DataDirection::In && data)
          for (uint32_t i = 0; i < moved; ++i) data[i] = in_.next();
        r.transferred = (kind & 4) ? length + 100 : moved;  // a host may report more than asked
        return r;
      }
      case 1:  // check condition with sense
        r.status = tarvo::sim::ScsiReply::kCheckCondition;
        for (size_t i : {size_t(0), size_t(2), size_t(12), size_t(13)}) r.sense[i] = in_.next();
        return r;
      case 2:
        r.transportFailed = true;
        return r;
      default:
        r.status = in_.next();
        return r;
    }
  }

 private:
  Input& in_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarvo::ScopedVirtualClock clock;
  Input in{data, size};
  const size_t slots = in.next() % 20;
  std::vector<std::unique_ptr<FuzzDrive>> drives;
  std::vector<tarvo::sim::SimDriveSlot> layout;
  for (size_t i = 0; i < slots; ++i) {
    drives.push_back(std::make_unique<FuzzDrive>(in));
    tarvo::sim::SimDriveSlot s;
    const uint8_t how = in.next();
    s.root = std::string(1, char('D' + i)) + ":\\";
    s.target = drives.back().get();
    s.probe = tarvo::ProbeResult(how & 3);
    s.openError = (how >> 2) & 7;
    s.address = {int16_t(in.next() & 0x7F), int16_t(in.next()), int16_t(in.next()), int16_t(in.next())};
    layout.push_back(s);
  }
  const uint8_t mode = in.next();
  tarvo::AtapiDevice dev(std::make_unique<tarvo::sim::SimScsiHost>(layout),
                         tarvo::AtapiPlatform{true, (mode & 1) != 0}, (mode >> 1) & 1);
  dev.transferSize = 512;
  for (int i = 0; i < dev.DriveCount(); ++i) {
    const tarvo::DriveRecord* r = dev.Drive(i);
    if (!r || std::memchr(r->idString, 0, sizeof r->idString) == nullptr) __builtin_trap();
  }
  if (dev.DriveCount() > 0 && dev.SelectDrive(0)) {
    dev.Reidentify();
    dev.ReadFlashId();
    dev.BackgroundFormatStatus();
    dev.IsTrayOpen();
    dev.WaitReady(60);
    dev.WaitWhileUnitAttention();
    bool unknown = false;
    dev.UploadProfile(unknown);
    const uint8_t image[1536] = {};
    dev.WriteAndCompare(image, sizeof image);
    dev.PostFlashHandshake();
  }
  return 0;
}
