// Drives the direct port path over a simulated PC (a drive with a serial
// flash chip behind its flash-mode window on the secondary channel) with the
// input standing between the program and the bus: after a number of port
// reads the input chooses, every read comes from the input until it is used
// up, then from the bus again; writes always reach the bus. A device manager
// reports controllers and I/O ranges from the input too. Runs the scan, a
// packet command into a buffer of exactly its capacity, and a whole
// serial-flash sequence. Every port access costs 1 us on the virtual clock,
// as on a real bus, so the engine's waits end by their time-outs.
//
// Checks: records stay terminated text; no command moves more than its
// capacity; progress stays within 0..100 and never goes back; the number of
// port accesses stays within what bounded waits allow; and while every read
// came from the bus, the flash succeeds and leaves the image in the chip.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "os/clock.h"
#include "os/port_access.h"
#include "os/virtual_clock.h"
#include "ports/ata_engine.h"
#include "ports/device_manager.h"
#include "ports/port_functions.h"
#include "ports/serial_driver.h"
#include "ports/serial_flash.h"
#include "sim/ata/sim_port_access.h"
#include "sim/flash/flash_catalogue.h"
#include "sim/flash/serial_flash.h"
#include "sim/system.h"

using tarvo::fuzz::Input;
using tarvo::fuzz::fail;

namespace {

// A port access on the bus (ATA PIO register cycle), in milliseconds.
constexpr double kAccessMs = 0.001;
// Far above what every bounded wait of a scan and a flash of a small image can
// use (each wait ends by a time-out of a few seconds at most, polled at least
// 1 ms apart once it is past its tight phase); an endless loop passes it.
constexpr uint64_t kAccessBudget = 20'000'000;

// Small serial chips of several families (so that the drive's reads of its
// chip stay quick).
constexpr const char* kChips[] = {"MX25L1005", "W25X10", "SST25VF010A", "PM25LV010", "MX25L2005", "SST25VF040B"};

class FuzzPorts : public tarvo::PortAccess {
 public:
  FuzzPorts(tarvo::PortAccess& bus, Input& in, uint64_t passFirst) : bus_(bus), in_(in), passFirst_(passFirst) {}
  bool ready() const override { return true; }
  uint8_t inByte(uint16_t port) override {
    const uint8_t value = bus_.inByte(port);
    return fromInput() ? in_.next() : value;
  }
  uint16_t inWord(uint16_t port) override {
    const uint16_t value = bus_.inWord(port);
    return fromInput() ? in_.next16() : value;
  }
  void outByte(uint16_t port, uint8_t value) override {
    count();
    bus_.outByte(port, value);
  }
  void outWord(uint16_t port, uint16_t value) override {
    count();
    bus_.outWord(port, value);
  }
  uint64_t accesses = 0;
  bool madeUp = false;  // a read did not come from the bus

 private:
  bool fromInput() {
    count();
    if (accesses <= passFirst_ || in_.empty()) return false;
    madeUp = true;
    return true;
  }
  void count() {
    if (++accesses > kAccessBudget) fail();
    tarvo::processClock().sleepMs(kAccessMs);
  }
  tarvo::PortAccess& bus_;
  Input& in_;
  uint64_t passFirst_;
};

// Controllers and their I/O ranges as the input says, malformed ones included.
class FuzzDeviceManager : public tarvo::DeviceManager {
 public:
  explicit FuzzDeviceManager(Input& in) : in_(in) {}
  bool RemoveCdromDevices() override { return in_.next() & 1; }
  int EnumerateClassDevices(const std::string&, std::span<tarvo::DeviceEntry, tarvo::kDeviceEntries> entries) override {
    const int n = int(int8_t(in_.next()));  // negative and oversized counts too
    for (int i = 0; i < std::min(std::max(n, 0), tarvo::kDeviceEntries); ++i)
      entries[size_t(i)].instanceId = std::to_string(i);
    return n;
  }
  bool GetIoRanges(const std::string&, tarvo::IoRangeList& list) override {
    list = tarvo::IoRangeList{};
    list.count = in_.next() % 12;  // may claim more than the table holds
    for (tarvo::IoRange& r : list.ranges) {
      const uint8_t how = in_.next();
      r.first = how & 1 ? uint64_t(in_.next32()) << 8 | in_.next() : in_.next16();
      r.last = how & 2 ? r.first + 7 : r.first + in_.next16() - 8;
    }
    return list.count > 0;
  }
  bool ReenumerateControllers() override { return true; }

 private:
  Input& in_;
};

bool terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

void checkRecords(tarvo::TSerialDriver& driver) {
  if (driver.count < 0 || driver.count > tarvo::TSerialDriver::kMaxDrives) fail();
  if (driver.records().size() != size_t(driver.count)) fail();
  for (const tarvo::DriveRecord& r : driver.drives)
    if (!terminated(r.idString, sizeof r.idString) || !terminated(r.vendor, sizeof r.vendor) ||
        !terminated(r.product, sizeof r.product) || !terminated(r.revision, sizeof r.revision))
      fail();
}

// One packet command into a buffer of exactly `capacity` bytes.
void packet(Input& in) {
  const uint32_t capacity = in.next();
  std::vector<uint8_t> buffer(capacity);
  tarvo::PacketResult result;
  const auto direction = tarvo::PacketDirection(in.next() % 3);
  tarvo::ataEngine().timeout = 0.5f;
  const bool done = tarvo::PacketCommand(tarvo::kSecondaryChannel, tarvo::ata::kDevice1, tarvo::kInquiryBlock,
                                         result, capacity, capacity ? buffer.data() : nullptr, uint16_t(in.next16()),
                                         direction);
  if (done != (result.outcome == tarvo::PacketOutcome::Completed)) fail();
  if (result.transferred > capacity) fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarvo::ScopedVirtualClock clock;
  Input in{data, size};
  const uint8_t shape = in.next();
  const tarvo::sim::FlashChip& entry = *tarvo::sim::findFlashChip(std::string_view(kChips[in.next() % std::size(kChips)]));
  const uint32_t imageSize = in.next16() % 8192 + 1;
  const uint16_t port = in.next16();
  const uint64_t passFirst = uint64_t(in.next16()) << (in.next() % 6);

  // The PC: the drive as slave on the secondary channel, its chip behind the window.
  tarvo::sim::SimSystem sys;
  tarvo::sim::SerialFlash chip(entry);
  tarvo::sim::AtaChannel& channel = sys.addAtaChannel(tarvo::kSecondaryChannel, 0x376);
  tarvo::sim::DriveConfig config;
  config.flashSize = entry.size;
  sys.addAtaDrive(channel, 1, config, tarvo::sim::FlashWindowConfig{uint8_t(shape & 8 ? 0x72 : 0x73), &chip, true});
  tarvo::sim::SimPortAccess bus(sys.ports());
  FuzzPorts ports(bus, in, passFirst);
  tarvo::ScopedPortAccess installed(ports);
  FuzzDeviceManager manager(in);
  tarvo::ScopedDeviceManager managed(manager);
  tarvo::ataEngine() = tarvo::AtaEngineState{};

  tarvo::TSerialDriver driver;
  driver.ScanDrives(shape & 1);
  checkRecords(driver);
  packet(in);

  // A flash on the drive found first, or on one at a port of the input's.
  if (driver.count == 0) {
    tarvo::DriveRecord& r = driver.drives[0];
    r.ioBase = shape & 2 ? port : tarvo::kSecondaryChannel;
    r.lun = (shape >> 2) & 1;
    r.present = 1;
    driver.count = 1;
  }
  driver.SelectDrive(0);
  std::vector<uint8_t> image(imageSize);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 13 + 5);
  driver.SetImage(image.data(), int32_t(image.size()));
  int lastProgress = 0;
  driver.setProgressCallback([&](int percent) {
    if (percent < lastProgress || percent > 100) fail();
    lastProgress = percent;
  });
  const bool ok = driver.FlashSelectedDrive(true);
  if (ok != (driver.result() == tarvo::kSerialFlashOk)) fail();
  checkRecords(driver);
  // A healthy drive on a bus nothing disturbed is updated.
  if (!ports.madeUp && !ok) fail();
  // Never a false success while every read came from the bus.
  if (ok && !ports.madeUp)
    for (uint32_t a = 0; a < imageSize; ++a)
      if (chip.at(a) != image[a]) fail();
  return 0;
}
