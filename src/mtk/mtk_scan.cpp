// The eight ATA positions, their identification through the driver, the drive
// records, the selection, and PCI configuration access.
#include <algorithm>
#include <cstring>

#include "common/bytes.h"
#include "mtk/mtk_driver.h"
#include "os/clock.h"

namespace tarvo {

const std::array<ChannelRow, kMtkSlots> ChannelTable = {{
    {0x1F0, 14, 0xA0},
    {0x1F0, 14, 0xB0},
    {0x170, 15, 0xA0},
    {0x170, 15, 0xB0},
    {0x1E8, 10, 0xA0},
    {0x1E8, 10, 0xB0},
    {0x168, 11, 0xA0},
    {0x168, 11, 0xB0},
}};

namespace {
constexpr int kInquiryPolls = 101;       // the first request and 100 repeats
constexpr double kInquiryPauseMs = 3.0;  // between two polls
// PCI configuration mechanism #1 ports.
constexpr uint16_t kPciConfigAddress = 0xCF8;
constexpr uint16_t kPciConfigData = 0xCFC;
}  // namespace

bool MtkDriver::identifyPosition(uint16_t port, uint8_t device) {
  MtkSelectDevice(port, device, 0);
  for (int i = 0; i < kInquiryPolls; ++i) {
    if (i > 0) processClock().sleepMs(kInquiryPauseMs);
    if (MtkPollInquiry() != 0) return true;
  }
  return false;
}

void MtkDriver::fillSlot(int slot) {
  const uint8_t* x = exchangeBuffer.data();
  presentFlags[slot] = 1;
  identityTexts[slot] = {};
  std::memcpy(identityTexts[slot].data(), x + kExchangeIdentity, 24);
  revisionTexts[slot] = {};
  std::memcpy(revisionTexts[slot].data(), x + kExchangeRevision, 4);
  DriveRecord& r = driveRecords[slot];
  r = DriveRecord{};
  std::memcpy(r.idString, x + kExchangeIdentity, 24);
  std::memcpy(r.vendor, x + kExchangeIdentity, 8);
  std::memcpy(r.product, x + kExchangeIdentity + 8, 16);
  std::memcpy(r.revision, x + kExchangeRevision, 4);
  r.hostAdapter = int16_t(slot / 2);
  r.target = int16_t(slot % 2);
  r.present = 1;
}

void MtkDriver::ScanDrives() {
  presentFlags = {};
  identityTexts = {};
  revisionTexts = {};
  for (int slot = 0; slot < kMtkSlots; ++slot) {
    const ChannelRow& row = ChannelTable[size_t(slot)];
    if (identifyPosition(row.basePort, row.deviceSelect) &&
        getLE32(&exchangeBuffer[kExchangeKind]) == kDeviceKindAtapi) {
      fillSlot(slot);
    } else {
      // A position that no longer holds a drive must not stay listed.
      driveRecords[size_t(slot)] = DriveRecord{};
    }
  }
}

void MtkDriver::RefreshSelectedDrive() {
  if (identifyPosition(selectedPort, selectedDevice) && getLE32(&exchangeBuffer[kExchangeKind]) == kDeviceKindAtapi)
    fillSlot(int(selectedSlot));
}

uint8_t MtkDriver::SelectDriveStatus(int slot) {
  if (slot < 0 || slot >= kMtkSlots) return 0;
  selectedSlot = uint32_t(slot);
  selectedPort = ChannelTable[size_t(slot)].basePort;
  selectedDevice = ChannelTable[size_t(slot)].deviceSelect;
  return MtkSelectDevice(selectedPort, selectedDevice, presentFlags[size_t(slot ^ 1)]);
}

bool MtkDriver::SelectDrive(int slot) { return SelectDriveStatus(slot) != 0; }

int MtkDriver::DriveCount() const {
  return int(std::count(presentFlags.begin(), presentFlags.end(), uint8_t(1)));
}

const DriveRecord* MtkDriver::PresentDriveAt(int n) const {
  for (const DriveRecord& r : driveRecords) {
    if (r.present != 1) continue;
    if (n-- == 0) return &r;
  }
  return nullptr;
}

uint32_t MtkDriver::ReadPciConfig(uint32_t address) {
  if (!isNT) return MtkReadPci(address);
  MtkWritePort(kPciConfigAddress, address);
  return MtkReadPort(kPciConfigData);
}

void MtkDriver::WritePciConfig(uint32_t address, uint32_t value) {
  if (!isNT) {
    MtkWritePci(address, value);
    return;
  }
  MtkWritePort(kPciConfigAddress, address);
  MtkWritePort(kPciConfigData, value);
}

}  // namespace tarvo
