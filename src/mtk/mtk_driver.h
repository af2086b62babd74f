// MtkDriver: the MTK path's object. It writes out, installs, starts and opens
// the MTK kernel driver (mtk_driver_install.cpp), talks to drives through the
// driver's requests (mtk_requests.cpp, mtk_scan.cpp, mtk_cdrom.cpp) and runs
// the port-level flash sequence (mtk_flash*.cpp). One object lives from the
// startup until the main window goes; the flash runs on the worker thread,
// everything else on the window thread.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "atapi/drive_record.h"
#include "mtk/driver_images.h"
#include "os/driver_device.h"
#include "os/os_info.h"
#include "os/setup_api.h"
#include "update/flash_job.h"
#include "update/path_drivers.h"

namespace tarvo {

class DriverServices;
class SystemServices;

// One ATA device position the driver can address.
struct ChannelRow {
  uint16_t basePort;
  uint8_t irq;           // carried, not used
  uint8_t deviceSelect;  // A0h master, B0h slave
};
extern const std::array<ChannelRow, kMtkSlots> ChannelTable;

// The exchange buffer of the inquiry poll.
inline constexpr size_t kExchangeSize = 520;
inline constexpr size_t kExchangeIdentity = 8;   // 24 characters: vendor and product
inline constexpr size_t kExchangeRevision = 32;  // 4 characters
inline constexpr size_t kExchangeDone = 512;     // 32-bit done flag
inline constexpr size_t kExchangeKind = 516;     // 32-bit device kind
inline constexpr uint32_t kDeviceKindAta = 1;
inline constexpr uint32_t kDeviceKindAtapi = 2;

class MtkDriver : public MtkPathDriver {
 public:
  // On the services of the process and the release's driver images.
  MtkDriver();
  // On the given services (tests, demo builds); they must outlive the object.
  MtkDriver(DriverServices& services, SystemServices& system, const MtkDriverImages& images);
  ~MtkDriver() override;
  MtkDriver(const MtkDriver&) = delete;
  MtkDriver& operator=(const MtkDriver&) = delete;

  // --- installation and opening ---
  void PrepareDriver();
  bool OpenDriver();
  void InstallDriverService();
  void StartDriverService();
  uint32_t lastError = 0;
  bool isNT = false;
  uint32_t openError() const override { return lastError; }
  // Whether the device is open.
  bool isOpen() const { return deviceHandle != nullptr; }

  // --- drives ---
  void ScanDrives() override;
  void RefreshSelectedDrive() override;
  // Makes `slot` current and tells the driver; true when its status is non-zero.
  bool SelectDrive(int slot) override;
  uint8_t SelectDriveStatus(int slot);
  int DriveCount() const;
  const DriveRecord& DriveAt(int slot) const { return driveRecords[slot]; }
  const DriveRecord* SelectedDrive() const override { return &driveRecords[selectedSlot]; }
  // The (n+1)-th present record in slot order; null when there are fewer.
  const DriveRecord* PresentDriveAt(int n) const;
  std::span<DriveRecord> records() override { return {driveRecords.data(), driveRecords.size()}; }
  int selectedSlotIndex() const { return int(selectedSlot); }

  bool StopCdromDevices();
  bool StartCdromDevices();
  uint32_t ReadPciConfig(uint32_t address);
  void WritePciConfig(uint32_t address, uint32_t value);

  // --- the driver's requests (each yields 0 without an open device) ---
  uint32_t MtkReadPort(uint16_t port);
  uint8_t MtkWritePort(uint16_t port, uint32_t value);
  uint32_t MtkReadPci(uint32_t address);
  uint8_t MtkWritePci(uint32_t address, uint32_t value);
  uint8_t MtkStopCdrom();
  uint8_t MtkSelectDevice(uint16_t port, uint8_t device, uint32_t partnerPresent);
  // Sends the exchange buffer; returns its done flag.
  uint32_t MtkPollInquiry();
  uint8_t MtkReadFlashByte(uint32_t address, uint8_t& data);
  // Fills the 256 bytes at `destination` with flash bytes offset..offset+255.
  uint8_t MtkReadFlashBlock(uint32_t offset, uint8_t* destination);
  uint8_t MtkWritePage(uint32_t address, const uint8_t* data128);
  uint8_t MtkWriteBytes(uint32_t address, const uint8_t* data128);
  uint8_t MtkIdentifyFlash(uint32_t retry, uint8_t& maker, uint8_t& device);
  uint8_t MtkEraseFlash();
  uint8_t MtkEnterFlash();
  uint8_t MtkResetDevice();
  // 512 bytes of identify data into `identify`.
  uint8_t MtkReadIdentify(uint8_t* identify);
  uint8_t MtkSetTransferMode(uint8_t mode);

  // --- the flash sequence ---
  void PrepareFlash(MTKFLASH_PARAMETER parameter) override;
  void RunFlash() override;
  uint8_t result() const override { return result_; }
  void setResult(uint8_t value) override { result_ = value; }
  uint8_t WriteImage();
  uint8_t DumpFlash();
  void DetectSiSChip();
  void RecordPCIData();
  void SetSiSTiming();
  void RestorePCIData();
  void GetDMAMode();
  void SetDMAMode();
  bool IdentifyFlash();

  // Read access for tests and the window.
  const std::array<uint8_t, kExchangeSize>& exchange() const { return exchangeBuffer; }
  bool presentFlag(int slot) const { return presentFlags[slot] != 0; }
  const char* identityText(int slot) const { return identityTexts[slot].data(); }
  const char* revisionText(int slot) const { return revisionTexts[slot].data(); }
  uint8_t chipRowIndex() const { return chipRow; }
  uint32_t cdromDeviceCount() const { return cdromCount; }
  bool sisFound() const { return sisFound_; }
  uint32_t sisAddress() const { return sisAddress_; }

 private:
  // One request: sends nothing and yields false without a device.
  bool send(int request, std::span<uint8_t> input, std::span<uint8_t> output, std::span<uint8_t> target = {});
  // Identifies the position (select, then up to 101 inquiry polls 3 ms apart).
  bool identifyPosition(uint16_t port, uint8_t device);
  void fillSlot(int slot);
  bool changeCdromState(uint32_t state);
  // Whether this build may install its driver here (not a placeholder on a
  // real system).
  bool mayInstall() const;

  DriverServices& services_;
  OSInfo osInfo;
  MtkDriverImages images_;

  // Installation.
  std::string systemPath;   // scratch: the system directory
  std::string targetPath_;  // the installed driver file
  std::string temporaryDirectory;
  std::string temporaryDriverFile;
  uint32_t fileAttributes = 0;
  std::unique_ptr<DriverDevice> deviceHandle;
  std::unique_ptr<SetupApi> setupApiModule;
  bool entryPointsFound = false;
  bool installed_ = false;  // this object copied the driver into the system directory

  // Drives.
  uint32_t selectedSlot = 0;
  uint16_t selectedPort = 0x1F0;
  uint8_t selectedDevice = 0xA0;
  std::array<uint8_t, kExchangeSize> exchangeBuffer{};
  std::array<uint8_t, kMtkSlots> presentFlags{};
  std::array<std::array<char, 32>, kMtkSlots> identityTexts{};
  std::array<std::array<char, 8>, kMtkSlots> revisionTexts{};
  std::array<DriveRecord, kMtkSlots> driveRecords{};
  DeviceSet cdromSet = kInvalidDeviceSet;
  std::array<std::array<uint8_t, kDevInfoDataSize>, 8> cdromList{};
  uint32_t cdromCount = 0;

  // Flash.
  std::array<uint8_t*, 32> imageBanks{};
  std::string dumpFileName;
  uint32_t length = 0;
  uint8_t operation = 0;  // 2 write, 1 dump
  bool preserve = false;
  uint32_t preserveStart = 0;
  uint32_t preserveLength = 0;
  ProgressCallback onProgress;
  MessageCallback onMessage;
  uint8_t currentBank = 0;
  uint16_t offsetInBank = 0;
  uint8_t chipRow = 0;
  uint8_t chipKind = 0;
  bool secondTry = false;
  std::array<uint8_t, 256> readBuffer{};
  bool sisFound_ = false;
  uint32_t sisAddress_ = 0;
  uint32_t savedTiming40 = 0;
  uint32_t savedTiming44 = 0;
  bool multiwordDmaActive = false;
  uint8_t multiwordDmaMode = 0;
  bool ultraDmaActive = false;
  uint8_t ultraDmaMode = 0;
  uint8_t result_ = 0;
  // The image the sequence writes: the caller's bytes padded with FFh to whole
  // 128-byte chunks (and over the preserve range); the banks point into it.
  std::vector<uint8_t> imageCopy;

  // Flash sequence steps (mtk_flash.cpp).
  void report(const char* text);
  void enterFlash();
  bool readBlock(uint32_t offset);
  bool writeChunk(uint32_t address);
  bool verifyChunk(uint32_t address);
  bool readFlashByte(uint32_t address, uint8_t& data);
  uint8_t& imageByte(uint32_t offset);
};

}  // namespace tarvo
