// The IDE timing of a SiS 5513 controller around a flash: found on bus 0 by
// its vendor and device, its two timing registers saved, the selected drive's
// half set to a slow PIO timing for the flash, and both restored afterwards.
#include "mtk/mtk_driver.h"

namespace tarvo {

namespace {

// PCI configuration mechanism #1 addresses (bit 31 enable, device in bits
// 15..11, function in 10..8, register in 7..0).
constexpr uint32_t kPciHostBridge = 0x80000000;  // bus 0, device 0, function 0, register 0
constexpr uint32_t kPciFunction1 = 0x80000100;   // bus 0, device 0, function 1
constexpr uint32_t kPciDeviceStep = 0x800;       // next device
constexpr int kPciDevices = 32;
constexpr uint32_t kVendorSiS = 0x1039;
constexpr uint32_t kSiS5513 = 0x55131039;        // device 5513h, vendor 1039h
// SiS 5513 IDE timing: register 40h the primary channel, 44h the secondary;
// the low word times device 0, the high word device 1.
constexpr uint32_t kTimingPrimary = 0x40;
constexpr uint32_t kTimingSecondary = 0x44;
constexpr uint32_t kFlashTiming = 0x0503;
constexpr uint16_t kPrimaryPort = 0x1F0;
constexpr uint16_t kSecondaryPort = 0x170;
constexpr uint8_t kMaster = 0xA0;

uint32_t withFlashTiming(uint32_t value, uint8_t device) {
  return device == kMaster ? (value & 0xFFFF0000u) | kFlashTiming : (value & 0x0000FFFFu) | (kFlashTiming << 16);
}

}  // namespace

void MtkDriver::DetectSiSChip() {
  sisFound_ = false;
  if ((ReadPciConfig(kPciHostBridge) & 0xFFFF) != kVendorSiS) return;
  for (int device = 0; device < kPciDevices; ++device) {
    const uint32_t address = kPciFunction1 + uint32_t(device) * kPciDeviceStep;
    if (ReadPciConfig(address) == kSiS5513) {
      sisFound_ = true;
      sisAddress_ = address;
      return;
    }
  }
}

void MtkDriver::RecordPCIData() {
  if (!sisFound_) return;
  savedTiming40 = ReadPciConfig(sisAddress_ | kTimingPrimary);
  savedTiming44 = ReadPciConfig(sisAddress_ | kTimingSecondary);
}

void MtkDriver::SetSiSTiming() {
  if (!sisFound_) return;
  if (selectedPort == kPrimaryPort)
    WritePciConfig(sisAddress_ | kTimingPrimary, withFlashTiming(savedTiming40, selectedDevice));
  else if (selectedPort == kSecondaryPort)
    WritePciConfig(sisAddress_ | kTimingSecondary, withFlashTiming(savedTiming44, selectedDevice));
}

void MtkDriver::RestorePCIData() {
  if (!sisFound_) return;
  WritePciConfig(sisAddress_ | kTimingPrimary, savedTiming40);
  WritePciConfig(sisAddress_ | kTimingSecondary, savedTiming44);
}

}  // namespace tarvo
