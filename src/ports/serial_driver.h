// TSerialDriver: the direct port path's object. It finds the ATAPI drives on
// the legacy ATA channels and on the extra channels of the system's IDE
// controllers and SCSI adapters (through the register engine), keeps their
// records, selects the drive to flash, and flashes it through the drive's
// flash-mode register window (the flash sequence, serial_flash.cpp).
//
// One object per process: the flash sequence reaches it through
// serialDriverInstance(). Scans run on the window thread; the flash runs on
// the flash worker, never at the same time as a scan.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "atapi/drive_record.h"
#include "update/path_drivers.h"

namespace tarvo {

struct SerialChipRow;  // a row of the serial chip table (the flash sequence's)

// The flash sequence's state, one set per process (inside the one object).
// The image is the caller's and survives InitFlashState.
struct SerialFlashState {
  const uint8_t* image = nullptr;
  int32_t imageSize = 0;
  uint8_t windowVariant = 0;    // 0 none, 72h or 73h: the flash-mode status byte
  uint16_t windowOffset = 0;    // added to every window address
  uint8_t expectedStatus = 0;   // awaited after every window access
  uint8_t family = 0;           // chip family from the maker code; 0 none
  uint8_t command = 0;          // opcode prepared for the next transaction
  const SerialChipRow* chip = nullptr;  // the matched chip table row
  uint32_t flashSize = 0;
  uint32_t blockSize = 256;
  uint32_t position = 0;        // image bytes programmed so far
  std::vector<uint8_t> blockBuffer;  // read-back data of one block
};

class TSerialDriver : public SerialPathDriver {
 public:
  static constexpr int kMaxDrives = 16;

  // Callbacks none, counts 0, nothing selected, records cleared, result 0,
  // the flash state initialised; becomes the process's object.
  TSerialDriver();
  // Asks the device manager to bring the system's drives back, waits 3.0 s
  // (messages flowing), releases the flash buffers and ends the port access
  // (device manager and port library).
  ~TSerialDriver() override;
  TSerialDriver(const TSerialDriver&) = delete;
  TSerialDriver& operator=(const TSerialDriver&) = delete;

  // --- drives (serial_driver.cpp) ---
  // Probes the channels in order: 1F0h then 170h, each device B0h before A0h;
  // then the 8-port ranges of the IDE controllers (without 1F0h/170h); then
  // those of the SCSI adapters. With `release`, the system first lets go of
  // its optical drives. Selects drive 0 when any was found.
  void ScanDrives(bool release) override;
  bool SelectDrive(int index) override;
  const DriveRecord* SelectedDrive() const override;
  const DriveRecord* DriveAt(int index) const;
  // The records of the drives found (count of them).
  std::span<DriveRecord> records() override;
  bool withoutReleaseData() const override { return missingPortLibrary; }
  // TEST UNIT READY and the flash unlock on the selected drive (the engine's
  // shared record and buffer hold the outcome).
  bool TestUnitReady();
  bool UnlockFlash();

  // --- flash (serial_flash.cpp) ---
  void setMessageCallback(MessageCallback callback) override { messageCallback = std::move(callback); }
  void setProgressCallback(ProgressCallback callback) override { progressCallback = std::move(callback); }
  void SetImage(const uint8_t* image, int32_t size) override {
    flash.image = image;
    flash.imageSize = size;
  }
  // Flashes the selected drive; the code is left in result().
  bool FlashSelectedDrive(bool skipJudge) override;
  uint8_t result() const override { return uint8_t(result_); }

  // --- flash state (serial_driver.cpp) ---
  // Resets the flash state (keeping the image) and allocates the block buffer.
  void InitFlashState();
  // Releases the flash buffers (not the image).
  void ReleaseFlashBuffers();

  ProgressCallback progressCallback;
  MessageCallback messageCallback;
  int32_t ideControllerCount = 0;
  int32_t scsiAdapterCount = 0;
  int32_t selected = -1;
  int32_t count = 0;
  int32_t result_ = 0;  // result code of the last flash
  bool missingPortLibrary = false;  // the build has no port library to install
  std::array<DriveRecord, kMaxDrives> drives{};
  SerialFlashState flash;

 private:
  void probeChannel(uint16_t port);
  void addDrive(const char* identity, uint8_t device, uint16_t port);
};

// The process's TSerialDriver, or null.
TSerialDriver* serialDriverInstance();

}  // namespace tarvo
