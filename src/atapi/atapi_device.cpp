#include "atapi/atapi_device.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/bytes.h"

namespace tarvo {

namespace {

// Copies `n` bytes of a reply into a text field of n + 1 characters.
void copyText(char* dst, const uint8_t* src, size_t n) {
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

constexpr uint8_t kIdentifyLength = 0x60;  // INQUIRY of the identification: 96 bytes

std::unique_ptr<uint8_t[]> allocateBuffer(uint32_t& capacity) {
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[AtapiDevice::kBufferSize]());
  capacity = buffer ? AtapiDevice::kBufferSize : 0;
  return buffer;
}

}  // namespace

AtapiDevice::AtapiDevice(std::unique_ptr<ScsiHost> host, AtapiPlatform platform, int longRevisionArg)
    : host_(std::move(host)) {
  std::memset(drives, 0, sizeof drives);
  osInfo = platform;
  inData = allocateBuffer(inCapacity);
  outData = allocateBuffer(outCapacity);
  useAspi = (host_ && !host_->opensDevices()) ? 1 : 0;
  readLongRevision = longRevisionArg == 1 ? 1 : 0;
  enumerate();
}

AtapiDevice::~AtapiDevice() {
  CloseDrive();
  inData.reset();
  outData.reset();
  inCapacity = outCapacity = 0;
}

// ---- Enumeration ----

void AtapiDevice::enumerate() {
  std::memset(drives, 0, sizeof drives);
  std::fill(std::begin(hostKeys), std::end(hostKeys), 0u);
  driveCount = 0;
  if (!host_) return;

  std::vector<ScsiProbe> probes = host_->scan(kMaxDrives);
  int addressless = 0;
  for (size_t i = 0; i < probes.size() && i < size_t(kMaxDrives); ++i) {
    const ScsiProbe& p = probes[i];
    DriveRecord& r = drives[i];
    hostKeys[i] = p.key;
    const size_t rootLength = std::min(p.root.size(), sizeof r.root - 1);
    std::memcpy(r.root, p.root.data(), rootLength);
    switch (p.result) {
      case ProbeResult::OpenFailed:
        lastError = p.osError;
        break;
      case ProbeResult::Addressed:
        r.present = 1;
        r.hostAdapter = p.address.hostAdapter;
        r.pathId = p.address.pathId;
        r.target = p.address.target;
        r.lun = p.address.lun;
        break;
      case ProbeResult::AddressEmpty:
        break;
      case ProbeResult::AddressFailed:
        // Listed all the same, numbered after the ports: 2, 3, 4 ...
        r.present = 1;
        r.hostAdapter = int16_t(2 + addressless++);
        r.pathId = r.target = r.lun = 0;
        break;
    }
  }

  // Present records to the front, by address key; equal keys keep table order.
  struct Entry {
    DriveRecord record;
    uint32_t key;
  };
  std::vector<Entry> present;
  for (int i = 0; i < kMaxDrives; ++i) {
    if (drives[i].present) {
      drives[i].viaAspi = useAspi;
      present.push_back({drives[i], hostKeys[i]});
    }
  }
  std::stable_sort(present.begin(), present.end(), [](const Entry& a, const Entry& b) {
    return driveAddressKey(a.record) < driveAddressKey(b.record);
  });
  std::memset(drives, 0, sizeof drives);
  std::fill(std::begin(hostKeys), std::end(hostKeys), 0u);
  for (size_t i = 0; i < present.size(); ++i) {
    drives[i] = present[i].record;
    hostKeys[i] = present[i].key;
  }
  driveCount = uint16_t(present.size());

  for (int i = 0; i < driveCount; ++i) {
    if (SelectDrive(int16_t(i))) {
      WaitWhileUnitAttention();
      for (int attempt = 0; attempt < kIdentifyAttempts; ++attempt) {
        if (identifySelected()) {
          copyIdentityTo(drives[i]);
          break;
        }
      }
    }
    CloseDrive();
  }
}

void AtapiDevice::copyIdentityTo(DriveRecord& r) const {
  std::memset(r.idString, 0, sizeof r.idString);
  std::memset(r.vendor, 0, sizeof r.vendor);
  std::memset(r.product, 0, sizeof r.product);
  std::memset(r.revision, 0, sizeof r.revision);
  std::memset(r.longRevision, 0, sizeof r.longRevision);
  std::memset(r.vendorSpecific, 0, sizeof r.vendorSpecific);
  std::memcpy(r.vendor, vendor, sizeof r.vendor);
  std::memcpy(r.product, product, sizeof r.product);
  std::memcpy(r.revision, revision, sizeof r.revision);
  std::memcpy(r.longRevision, longRevision, sizeof r.longRevision);
  std::memcpy(r.vendorSpecific, vendorSpecific, sizeof r.vendorSpecific);
  // The 24 characters of vendor and product as the drive sent them.
  std::memcpy(r.idString, vendor, 8);
  std::memcpy(r.idString + 8, product, 16);
}

bool AtapiDevice::identifySelected() {
  std::memset(vendor, 0, sizeof vendor);
  std::memset(product, 0, sizeof product);
  std::memset(revision, 0, sizeof revision);
  std::memset(longRevision, 0, sizeof longRevision);
  std::memset(vendorSpecific, 0, sizeof vendorSpecific);
  if (!inData) return false;
  if (readLongRevision && ReadLongRevision()) copyText(longRevision, inData.get(), 7);
  if (!Inquiry(0, 0, 0, kIdentifyLength, 0x00)) return false;
  const uint8_t* d = inData.get();
  copyText(vendor, d + 8, 8);
  copyText(product, d + 16, 16);
  copyText(revision, d + 32, 4);
  copyText(vendorSpecific, d + 36, 16);
  return std::any_of(d + 8, d + 32, [](uint8_t b) { return b != 0; });
}

bool AtapiDevice::Reidentify() {
  const DriveRecord* selected = SelectedDrive();
  if (!selected) return false;
  for (int attempt = 0; attempt < kReidentifyAttempts; ++attempt) {
    if (identifySelected()) {
      copyIdentityTo(drives[selectedIndex]);
      return true;
    }
  }
  return false;
}

// ---- Selection ----

bool AtapiDevice::SelectDrive(int16_t index) {
  if (index < 0 || index >= kMaxDrives || !drives[index].present) return false;
  CloseDrive();
  const DriveRecord& r = drives[index];
  useAspi = r.viaAspi;
  selectedIndex = index;
  hostAdapter = r.hostAdapter;
  target = r.target;
  lun = r.lun;
  pathId = r.pathId;
  std::memcpy(vendor, r.vendor, sizeof vendor);
  std::memcpy(product, r.product, sizeof product);
  std::memcpy(revision, r.revision, sizeof revision);
  std::memcpy(vendorSpecific, r.vendorSpecific, sizeof vendorSpecific);
  if (!useAspi && host_ && host_->opensDevices()) {
    uint32_t error = 0;
    if (!host_->open(hostKeys[index], r, error)) {
      lastError = error;
      selectedIndex = -1;
      hostAdapter = target = lun = pathId = -1;
      return false;
    }
  }
  return true;
}

void AtapiDevice::CloseDrive() {
  if (host_ && host_->isOpen()) host_->close();
  hostAdapter = target = lun = pathId = -1;
  selectedIndex = kNoneSelected;
}

const DriveRecord* AtapiDevice::Drive(int index) const {
  if (index < 0 || index >= driveCount || !drives[index].present) return nullptr;
  return &drives[index];
}

DriveRecord* AtapiDevice::Drive(int index) {
  if (index < 0 || index >= driveCount || !drives[index].present) return nullptr;
  return &drives[index];
}

bool AtapiDevice::IsPresent(int index) const {
  return index >= 0 && index < kMaxDrives && drives[index].present != 0;
}

const DriveRecord* AtapiDevice::SelectedDrive() const {
  if (selectedIndex < 0 || selectedIndex >= driveCount || !drives[selectedIndex].present) return nullptr;
  return &drives[selectedIndex];
}

uint32_t AtapiDevice::InBE32(uint32_t position) const {
  if (!inData || position > inCapacity || inCapacity - position < 4) return 0;
  return getBE32(inData.get() + position);
}

uint16_t AtapiDevice::InBE16(uint32_t position) const {
  if (!inData || position > inCapacity || inCapacity - position < 2) return 0;
  return getBE16(inData.get() + position);
}

// ---- The transport primitive ----

namespace {

// The one place that turns the host's outcome into the caller's category.
CommandCategory categoryOf(const ScsiResult& r, uint8_t senseKey, bool timedOut) {
  if (timedOut) return CommandCategory::TimedOut;
  if (r.outcome == ScsiOutcome::OsError) return CommandCategory::OsError;
  if (senseKey != 0) return CommandCategory::Sense;
  switch (r.outcome) {
    case ScsiOutcome::Good: return CommandCategory::Good;
    case ScsiOutcome::Status: return CommandCategory::Status;
    default: return CommandCategory::Transport;
  }
}

}  // namespace

bool AtapiDevice::SendCommand(const uint8_t cdb[12], ScsiDirection direction, uint32_t length) {
  if (!host_) return false;
  if (!useAspi) {
    if (!host_->isOpen()) return false;
  } else if (hostAdapter == -1 || target == -1) {
    return false;
  }

  uint8_t* data = nullptr;
  uint32_t capacity = 0;
  switch (direction) {
    case ScsiDirection::In:
      data = inData.get();
      capacity = inCapacity;
      break;
    case ScsiDirection::Out:
      data = outData.get();
      capacity = outCapacity;
      break;
    case ScsiDirection::None: break;
  }
  CommandResult result;
  std::copy(cdb, cdb + 12, result.cdb.begin());
  if (direction != ScsiDirection::None && length > capacity) {
    // Nothing is sent: the data phase would not fit the buffer.
    last_ = result;
    return false;
  }
  if (length == 0 || direction == ScsiDirection::None) {
    data = nullptr;
    length = 0;
  }
  // A short reply must not leave the previous command's bytes behind.
  if (direction == ScsiDirection::In && data) std::memset(data, 0, length);

  ScsiAddress address{hostAdapter, pathId, target, lun};
  commandTimer.Start(true);
  result.scsi = host_->execute(address, cdb, direction, data, length, commandTimeout);
  commandTimer.Stop();

  result.elapsed = commandTimer.TotalSeconds();
  result.timedOut = double(commandTimeout) < result.elapsed;
  ScsiResult& r = result.scsi;
  const uint32_t senseValid = std::min<uint32_t>(r.senseLength, uint32_t(r.sense.size()));
  std::fill(r.sense.begin() + senseValid, r.sense.end(), uint8_t(0));
  result.category = categoryOf(r, r.sense[2] & 0x0F, result.timedOut);
  const bool good = result.category == CommandCategory::Good;
  result.transferred = good ? std::min(r.transferred, length) : 0;
  last_ = result;
  return good;
}

bool AtapiDevice::sendNoData(const uint8_t cdb[12]) {
  // A 32-bit process on 64-bit Windows sends commands without data as 16-byte
  // data-in commands.
  if (osInfo.isWow64) return SendCommand(cdb, ScsiDirection::In, 16);
  return SendCommand(cdb, ScsiDirection::None, 0);
}

}  // namespace tarvo
