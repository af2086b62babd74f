#include "sim/mtk/driver_model.h"

#include <algorithm>
#include <cctype>

#include "common/bytes.h"
#include "os/clock.h"
#include "sim/flash/parallel_flash.h"
#include "sim/system.h"

namespace tarvo::sim {

namespace {

// The driver's vocabulary as the driver builds define it. NT codes are
// buffered-method codes of device type 9500h with functions 900h and up.
constexpr MtkRequestShape kShapes[kMtkRequestCount] = {
    {MtkRequest::ReadPort, "MTK_READ_PORT", 0x95002400, 0, 16, 4},
    {MtkRequest::WritePort, "MTK_WRITE_PORT", 0x95002404, 0, 16, 4},
    {MtkRequest::ReadPci, "MTK_READ_PCI", 0, 0x1000, 8, 0},
    {MtkRequest::WritePci, "MTK_WRITE_PCI", 0, 0x1001, 8, 0},
    {MtkRequest::StopCdrom, "MTK_STOP_CDROM", 0, 0x1003, 0, 0},
    {MtkRequest::SelectDevice, "MTK_SELECT_DEVICE", 0x95002414, 0x1009, 16, 4},
    {MtkRequest::PollInquiry, "MTK_POLL_INQUIRY", 0x95002448, 0x1013, 520, 520},
    {MtkRequest::ReadFlashByte, "MTK_READ_FLASH_BYTE", 0x9500241C, 0x100A, 16, 16},
    {MtkRequest::ReadFlashBlock, "MTK_READ_FLASH_BLOCK", 0x9500245C, 0x1018, 140, 4},
    {MtkRequest::WritePage, "MTK_WRITE_PAGE", 0x95002424, 0x1006, 140, 4},
    {MtkRequest::WriteBytes, "MTK_WRITE_BYTES", 0x95002444, 0x1012, 140, 4},
    {MtkRequest::IdentifyFlash, "MTK_IDENTIFY_FLASH", 0x95002428, 0x100B, 16, 16},
    {MtkRequest::EraseFlash, "MTK_ERASE_FLASH", 0x9500242C, 0x100C, 0, 4},
    {MtkRequest::EnterFlash, "MTK_ENTER_FLASH", 0x95002438, 0x100E, 0, 4},
    {MtkRequest::ResetDevice, "MTK_RESET_DEVICE", 0x95002434, 0x100F, 0, 4},
    {MtkRequest::ReadIdentify, "MTK_READ_IDENTIFY", 0x9500243C, 0x1010, 520, 520},
    {MtkRequest::SetTransferMode, "MTK_SET_TRANSFER_MODE", 0x95002440, 0x1011, 520, 4},
};

// The eight positions the driver addresses.
constexpr uint16_t kBases[4] = {0x1F0, 0x170, 0x1E8, 0x168};

// PCI configuration mechanism #1 ports.
constexpr uint16_t kConfigAddressPort = 0xCF8;
constexpr uint16_t kConfigDataPort = 0xCFC;

// ATA status bits and commands (ATA/ATAPI-6).
constexpr uint8_t kBsy = 0x80, kDrdy = 0x40, kDrq = 0x08, kErr = 0x01;
constexpr uint8_t kIdentifyDevice = 0xEC, kIdentifyPacketDevice = 0xA1, kPacket = 0xA0;
constexpr uint8_t kSetFeatures = 0xEF, kDeviceReset = 0x08;

// Where a request's status byte sits in its reply.
size_t statusOffset(MtkRequest r) {
  switch (r) {
    case MtkRequest::ReadFlashByte:
    case MtkRequest::IdentifyFlash: return 12;
    case MtkRequest::ReadIdentify:
    case MtkRequest::PollInquiry: return 512;
    default: return 0;
  }
}

bool hasStatus(MtkRequest r) {
  switch (r) {
    case MtkRequest::ReadPort:
    case MtkRequest::WritePort:
    case MtkRequest::ReadPci:
    case MtkRequest::WritePci:
    case MtkRequest::StopCdrom: return false;
    default: return true;
  }
}

bool equalNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
         });
}

class ModelDevice : public DriverDevice {
 public:
  explicit ModelDevice(DriverModel& model) : model_(model) {}
  bool request(uint32_t code, std::span<uint8_t> input, std::span<uint8_t> output, std::span<uint8_t> target,
               uint32_t* returned) override {
    return model_.request(code, input, output, target, returned);
  }

 private:
  DriverModel& model_;
};

}  // namespace

const MtkRequestShape& mtkRequestShape(MtkRequest request) { return kShapes[size_t(request)]; }

bool mtkRequestOf(MtkLine line, uint32_t code, MtkRequest& request) {
  if (code == 0) return false;
  for (const MtkRequestShape& s : kShapes) {
    if ((line == MtkLine::NT ? s.ntCode : s.win9xCode) == code) {
      request = s.request;
      return true;
    }
  }
  return false;
}

// --- PCI configuration space ---

void PciConfigSpace::addFunction(uint8_t bus, uint8_t device, uint8_t function, uint32_t id) {
  regs_[pciAddress(bus, device, function, 0) & 0x7FFFFFFC] = id;
}

uint32_t PciConfigSpace::read(uint32_t address) const {
  const uint32_t key = address & 0x7FFFFFFC;
  if (!regs_.count(key & ~0xFCu)) return 0xFFFFFFFF;  // no such function
  auto it = regs_.find(key);
  return it == regs_.end() ? 0 : it->second;
}

void PciConfigSpace::write(uint32_t address, uint32_t value) {
  const uint32_t key = address & 0x7FFFFFFC;
  if (!regs_.count(key & ~0xFCu) || (key & 0xFC) == 0) return;  // absent, or the read-only id
  regs_[key] = value;
  writes_.emplace_back(address, value);
}

void PciConfigSpace::preset(uint32_t address, uint32_t value) { regs_[address & 0x7FFFFFFC] = value; }

// --- the model ---

DriverModel::DriverModel(SimSystem& system, DriverModelConfig config) : system_(system), config_(config) {}
DriverModel::~DriverModel() = default;

PortIo& DriverModel::ports() { return system_.ports(); }

std::string DriverModel::deviceName() const {
  return config_.line == MtkLine::NT ? "\\\\.\\MtkSys" : "\\\\.\\mtkvxd.vxd";
}

std::unique_ptr<DriverDevice> DriverModel::open(const std::string& name, const DeviceOpenParameters& parameters,
                                                uint32_t& error) {
  opens_.emplace_back(name, parameters);
  if (!equalNoCase(name, deviceName())) {
    error = 2;
    return nullptr;
  }
  if (refuseOpens > 0) {
    --refuseOpens;
    error = refuseError;
    return nullptr;
  }
  error = 0;
  return std::make_unique<ModelDevice>(*this);
}

void DriverModel::addSisBoard(uint8_t ideDevice, uint32_t timing40, uint32_t timing44) {
  pci_.addFunction(0, 0, 0, kSisHostBridgeId);
  pci_.addFunction(0, ideDevice, 1, kSis5513Id);
  pci_.preset(pciAddress(0, ideDevice, 1, 0x40), timing40);
  pci_.preset(pciAddress(0, ideDevice, 1, 0x44), timing44);
}

void DriverModel::addOtherBoard() { pci_.addFunction(0, 0, 0, kIntelHostBridgeId); }

void DriverModel::setFlashChip(int slot, ParallelFlash* chip) {
  chips_.at(size_t(slot)) = chip;
  bootedContent_.at(size_t(slot)) = chip ? chip->content() : std::vector<uint8_t>{};
}

int DriverModel::selectedSlot() const {
  for (int c = 0; c < 4; ++c)
    if (kBases[c] == port_ && (device_ == 0xA0 || device_ == 0xB0)) return 2 * c + (device_ == 0xB0 ? 1 : 0);
  return -1;
}

void DriverModel::spend(double us) {
  Clock& clock = processClock();
  if (clock.isVirtual()) {
    clock.sleepMs(us / 1000.0);
    return;
  }
  const int64_t now = clock.now();
  if (due_ < now) due_ = now;
  due_ += clock.ticksFromMs(us / 1000.0);
  if (due_ - now >= clock.ticksFromMs(config_.paceMs)) clock.waitUntil(due_, {});
}

bool DriverModel::faulted(MtkRequest request) {
  for (ActiveFault& f : faults_) {
    if (f.fault.request != request) continue;
    if (f.fault.times && f.fired >= f.fault.times) continue;
    if (f.seen++ < f.fault.skip) continue;
    ++f.fired;
    return true;
  }
  return false;
}

bool DriverModel::request(uint32_t code, std::span<uint8_t> input, std::span<uint8_t> output,
                          std::span<uint8_t> target, uint32_t* returned) {
  if (returned) *returned = 0;
  MtkRequest r;
  if (!mtkRequestOf(config_.line, code, r)) return false;
  const MtkRequestShape& shape = mtkRequestShape(r);
  if (input.size() != shape.inputLength || output.size() < shape.outputLength) return false;
  Clock& clock = processClock();
  const int64_t start = clock.now();
  spend(config_.requestUs);
  ++counts_[size_t(r)];
  std::vector<uint8_t> sent;
  if (config_.keepLog) sent.assign(input.begin(), input.end());
  bool ok = true;
  uint8_t status = 0;
  if (faulted(r)) {
    if (r == MtkRequest::PollInquiry) {
      std::copy(input.begin(), input.end(), output.begin());
      putLE32(output.data() + 512, 0);
    } else if (hasStatus(r)) {
      std::fill(output.begin(), output.begin() + shape.outputLength, uint8_t(0));
    }
  } else {
    status = dispatch(r, input, output, target, ok);
    if (hasStatus(r) && ok) output[statusOffset(r)] = status;
  }
  if (config_.keepLog) log_.push_back({r, code, std::move(sent), status, selectedSlot(), start});
  if (returned && ok) *returned = shape.outputLength;
  return ok;
}

uint8_t DriverModel::dispatch(MtkRequest r, std::span<uint8_t> input, std::span<uint8_t> output,
                              std::span<uint8_t> target, bool& ok) {
  switch (r) {
    case MtkRequest::ReadPort:
      putLE32(output.data(), readPort(uint16_t(getLE32(input.data()))));
      return 0;
    case MtkRequest::WritePort:
      writePort(uint16_t(getLE32(input.data())), getLE32(input.data() + 4));
      return 0;
    case MtkRequest::ReadPci:  // the value comes back in the block's second word
      putLE32(input.data() + 4, pci_.read(getLE32(input.data())));
      return 0;
    case MtkRequest::WritePci:
      pci_.write(getLE32(input.data()), getLE32(input.data() + 4));
      return 0;
    case MtkRequest::StopCdrom:
      ++cdromStops_;
      return 0;
    case MtkRequest::SelectDevice: return selectDevice(input);
    case MtkRequest::PollInquiry: return pollInquiry(input, output);
    case MtkRequest::ReadIdentify: return readIdentify(output);
    case MtkRequest::SetTransferMode: return setTransferMode(input);
    case MtkRequest::ResetDevice: return resetDevice();
    default: break;
  }
  // The flash requests.
  std::fill(output.begin(), output.end(), uint8_t(0));
  const int slot = selectedSlot();
  if (!flashHandler_ || slot < 0) return 0;
  ok = flashHandler_->handle(*this, r, slot, input, output, target);
  return output[statusOffset(r)];
}

uint32_t DriverModel::readPort(uint16_t port) {
  if (port == kConfigAddressPort) return configAddress_;
  if (port == kConfigDataPort) return (configAddress_ & 0x80000000u) ? pci_.read(configAddress_) : 0xFFFFFFFF;
  return uint32_t(ports().inw(port)) | uint32_t(ports().inw(uint16_t(port + 2))) << 16;
}

void DriverModel::writePort(uint16_t port, uint32_t value) {
  if (port == kConfigAddressPort) {
    configAddress_ = value;
  } else if (port == kConfigDataPort) {
    if (configAddress_ & 0x80000000u) pci_.write(configAddress_, value);
  } else {
    ports().outw(port, uint16_t(value));
    ports().outw(uint16_t(port + 2), uint16_t(value >> 16));
  }
}

// Reads the status of the selected device until BSY clears, for at most
// identifyWaitMs; false when it stays busy or nothing answers there.
bool DriverModel::waitNotBusy(uint8_t& status) {
  Clock& clock = processClock();
  const int64_t deadline = clock.deadlineAfterMs(config_.identifyWaitMs);
  for (;;) {
    status = ports().inb(uint16_t(port_ + 7));
    if (status == 0xFF || status == 0x7F) return false;  // floating bus: no device
    if (!(status & kBsy)) return true;
    if (clock.now() >= deadline) return false;
    clock.sleepMs(config_.pollPauseUs / 1000.0);
  }
}

uint8_t DriverModel::selectDevice(std::span<uint8_t> input) {
  port_ = uint16_t(getLE32(input.data()));
  device_ = input[4];
  partner_ = getLE32(input.data() + 12);
  ports().outb(uint16_t(port_ + 6), device_);
  const uint8_t status = ports().inb(uint16_t(port_ + 7));
  if (status & kBsy || status == 0x7F) return 0;
  // An empty position on a quiet bus reads 00h everywhere.
  if (status == 0 && ports().inb(uint16_t(port_ + 4)) == 0 && ports().inb(uint16_t(port_ + 5)) == 0) return 0;
  return 1;
}

bool DriverModel::pioIn(uint8_t command, std::vector<uint8_t>& data) {
  uint8_t status = 0;
  ports().outb(uint16_t(port_ + 6), device_);
  if (!waitNotBusy(status)) return false;
  if (status == 0 && ports().inb(uint16_t(port_ + 4)) == 0 && ports().inb(uint16_t(port_ + 5)) == 0) return false;
  ports().outb(uint16_t(port_ + 7), command);
  if (!waitNotBusy(status) || (status & kErr) || !(status & kDrq)) return false;
  data.resize(512);
  for (size_t i = 0; i < 256; ++i) {
    const uint16_t w = ports().inw(port_);
    data[2 * i] = uint8_t(w);
    data[2 * i + 1] = uint8_t(w >> 8);
  }
  return waitNotBusy(status) && !(status & kErr);
}

bool DriverModel::packetIn(const uint8_t* cdb, std::vector<uint8_t>& data, uint32_t length) {
  uint8_t status = 0;
  ports().outb(uint16_t(port_ + 1), 0);  // PIO
  ports().outb(uint16_t(port_ + 4), uint8_t(length));
  ports().outb(uint16_t(port_ + 5), uint8_t(length >> 8));
  ports().outb(uint16_t(port_ + 7), kPacket);
  if (!waitNotBusy(status) || (status & kErr) || !(status & kDrq)) return false;
  for (int i = 0; i < 6; ++i) ports().outw(port_, uint16_t(cdb[2 * i] | cdb[2 * i + 1] << 8));
  data.clear();
  for (;;) {
    if (!waitNotBusy(status) || (status & kErr)) return false;
    if (!(status & kDrq)) return true;
    const uint32_t count = uint32_t(ports().inb(uint16_t(port_ + 4))) | uint32_t(ports().inb(uint16_t(port_ + 5))) << 8;
    if (count == 0) return false;
    for (uint32_t i = 0; i < count; i += 2) {
      const uint16_t w = ports().inw(port_);
      data.push_back(uint8_t(w));
      data.push_back(uint8_t(w >> 8));
    }
  }
}

uint8_t DriverModel::pollInquiry(std::span<uint8_t> input, std::span<uint8_t> output) {
  std::copy(input.begin(), input.end(), output.begin());
  putLE32(output.data() + 512, 0);
  if (selectedSlot() < 0) return 0;
  std::vector<uint8_t> id;
  uint8_t status = 0;
  ports().outb(uint16_t(port_ + 6), device_);
  if (!waitNotBusy(status)) return 0;
  if (status == 0 && ports().inb(uint16_t(port_ + 4)) == 0 && ports().inb(uint16_t(port_ + 5)) == 0) return 0;
  ports().outb(uint16_t(port_ + 7), kIdentifyDevice);
  if (!waitNotBusy(status)) return 0;
  if (status & kDrq) {  // an ATA device: its identify words
    id.resize(512);
    for (size_t i = 0; i < 256; ++i) {
      const uint16_t w = ports().inw(port_);
      id[2 * i] = uint8_t(w);
      id[2 * i + 1] = uint8_t(w >> 8);
    }
    // Model number (words 27..46) and firmware revision (23..26), high byte first.
    for (size_t i = 0; i < 24; ++i) output[8 + i] = id[(54 + i) ^ 1];
    for (size_t i = 0; i < 4; ++i) output[32 + i] = id[(46 + i) ^ 1];
    putLE32(output.data() + 516, 1);
    putLE32(output.data() + 512, 1);
    return 1;
  }
  if (!(status & kErr) || ports().inb(uint16_t(port_ + 4)) != 0x14 || ports().inb(uint16_t(port_ + 5)) != 0xEB)
    return 0;
  const uint8_t inquiry[12] = {0x12, 0, 0, 0, 36, 0, 0, 0, 0, 0, 0, 0};
  if (!packetIn(inquiry, id, 36) || id.size() < 36) return 0;
  std::copy(id.begin(), id.begin() + 36, output.begin());
  putLE32(output.data() + 516, 2);
  putLE32(output.data() + 512, 1);
  return 1;
}

uint8_t DriverModel::readIdentify(std::span<uint8_t> output) {
  std::fill(output.begin(), output.end(), uint8_t(0));
  std::vector<uint8_t> id;
  if (selectedSlot() < 0 || !pioIn(kIdentifyPacketDevice, id)) return 0;
  std::copy(id.begin(), id.end(), output.begin());
  return 1;
}

uint8_t DriverModel::setTransferMode(std::span<const uint8_t> input) {
  uint8_t status = 0;
  if (selectedSlot() < 0) return 0;
  ports().outb(uint16_t(port_ + 6), device_);
  if (!waitNotBusy(status)) return 0;
  ports().outb(uint16_t(port_ + 1), input[0]);
  ports().outb(uint16_t(port_ + 2), input[1]);
  ports().outb(uint16_t(port_ + 7), kSetFeatures);
  if (!waitNotBusy(status)) return 0;
  return (status & kErr) || !(status & kDrdy) ? 0 : 1;
}

uint8_t DriverModel::resetDevice() {
  uint8_t status = 0;
  if (selectedSlot() < 0) return 0;
  ports().outb(uint16_t(port_ + 6), device_);
  ports().outb(uint16_t(port_ + 7), kDeviceReset);
  const int slot = selectedSlot();
  ParallelFlash* chip = chips_[size_t(slot)];
  OpticalDrive* drive = drives_[size_t(slot)];
  if (chip && drive) {
    std::vector<uint8_t> content = chip->content();
    if (content != bootedContent_[size_t(slot)]) {
      drive->restartWithFlash(content);
      bootedContent_[size_t(slot)] = std::move(content);
    }
  }
  return waitNotBusy(status) ? 1 : 0;
}

}  // namespace tarvo::sim
