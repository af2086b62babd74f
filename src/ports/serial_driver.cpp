#include "ports/serial_driver.h"

#include <cstring>

#include "os/hi_timer.h"
#include "ports/ata_engine.h"
#include "ports/device_manager.h"
#include "ports/port_functions.h"

namespace tarvo {

namespace {
TSerialDriver* instance = nullptr;

// How long the system gets to find its drives again before the object goes.
constexpr double kReenumerateWaitSeconds = 3.0;
// The identity text a probe fills (INQUIRY bytes 8..35 and a NUL fit easily).
constexpr size_t kProbeTextSize = 256;

// Copies `length` characters of the identity from `from` and ends the field.
template <size_t N>
void copyField(char (&field)[N], const char* identity, size_t from, size_t length) {
  static_assert(N >= 1);
  const size_t n = length < N - 1 ? length : N - 1;
  std::memcpy(field, identity + from, n);
  field[n] = '\0';
}
}  // namespace

TSerialDriver* serialDriverInstance() { return instance; }

TSerialDriver::TSerialDriver() {
  InitFlashState();
  instance = this;
}

TSerialDriver::~TSerialDriver() {
  if (DeviceManager* manager = deviceManager()) manager->ReenumerateControllers();
  HiTimer().WaitSeconds(kReenumerateWaitSeconds);
  ReleaseFlashBuffers();
  installDeviceManager(nullptr);
  StopPortAccess();
  if (instance == this) instance = nullptr;
}

void TSerialDriver::InitFlashState() {
  const uint8_t* image = flash.image;
  const int32_t imageSize = flash.imageSize;
  flash = SerialFlashState{};
  flash.image = image;
  flash.imageSize = imageSize;
  flash.blockBuffer.assign(flash.blockSize, 0);
}

void TSerialDriver::ReleaseFlashBuffers() {
  flash.blockBuffer.clear();
  flash.blockBuffer.shrink_to_fit();
}

void TSerialDriver::addDrive(const char* identity, uint8_t device, uint16_t port) {
  // What happens beyond the table is not settled: further drives are not listed.
  if (count >= kMaxDrives) return;
  DriveRecord& r = drives[size_t(count)];
  r = DriveRecord{};
  copyField(r.idString, identity, 0, kIdentityLength);
  copyField(r.vendor, identity, 0, 8);
  copyField(r.product, identity, 8, 16);
  copyField(r.revision, identity, 24, 4);
  r.lun = device == ata::kDevice1 ? 1 : 0;
  r.ioBase = port;
  r.present = 1;
  ++count;
}

void TSerialDriver::probeChannel(uint16_t port) {
  for (uint8_t device : {ata::kDevice1, ata::kDevice0}) {
    if (count >= kMaxDrives) return;  // no room: leave the remaining devices untouched
    char text[kProbeTextSize] = {};
    if (IdentifyDevice(port, device, text)) addDrive(text, device, port);
  }
}

void TSerialDriver::ScanDrives(bool release) {
  DeviceManager* manager = deviceManager();
  if (release && manager) manager->RemoveCdromDevices();
  drives.fill(DriveRecord{});
  count = 0;
  if (!manager) return;

  probeChannel(kPrimaryChannel);
  probeChannel(kSecondaryChannel);

  // The extra channels of the system's controllers: every 8-port range, the
  // legacy ones (probed above) left out for IDE controllers.
  auto probeClass = [&](const char* classId, bool skipLegacy) {
    std::array<DeviceEntry, kDeviceEntries> entries{};
    int n = manager->EnumerateClassDevices(classId, entries);
    if (n < 0) n = 0;
    if (n > kDeviceEntries) n = kDeviceEntries;
    for (int i = 0; i < n; ++i) {
      IoRangeList list;
      if (!manager->GetIoRanges(entries[size_t(i)].instanceId, list)) continue;
      const uint32_t ranges = list.count < uint32_t(kIoRangeEntries) ? list.count : uint32_t(kIoRangeEntries);
      for (uint32_t k = 0; k < ranges; ++k) {
        const IoRange& range = list.ranges[k];
        // Only a command block that lies wholly in the 16-bit port space.
        if (range.last < range.first || range.last - range.first != 7 || range.last > 0xFFFF) continue;
        const uint16_t base = uint16_t(range.first);
        if (skipLegacy && (base == kPrimaryChannel || base == kSecondaryChannel)) continue;
        probeChannel(base);
      }
    }
    return n;
  };
  ideControllerCount = probeClass(kIdeControllerClass, true);
  scsiAdapterCount = probeClass(kScsiAdapterClass, false);

  if (count > 0) SelectDrive(0);
}

bool TSerialDriver::SelectDrive(int index) {
  if (index < 0 || index >= count) return false;
  selected = index;
  return true;
}

const DriveRecord* TSerialDriver::SelectedDrive() const {
  return selected >= 0 && selected < count && drives[size_t(selected)].present == 1 ? &drives[size_t(selected)]
                                                                                    : nullptr;
}

const DriveRecord* TSerialDriver::DriveAt(int index) const {
  return index >= 0 && index < count && drives[size_t(index)].present == 1 ? &drives[size_t(index)] : nullptr;
}

std::span<DriveRecord> TSerialDriver::records() { return std::span<DriveRecord>(drives.data(), size_t(count)); }

bool TSerialDriver::TestUnitReady() { return tarvo::TestUnitReady(); }
bool TSerialDriver::UnlockFlash() { return tarvo::UnlockFlash(); }

}  // namespace tarvo
