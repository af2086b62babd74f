// AtapiDevice: the gateway to the optical drives on the main access path. One
// object lists every CD/DVD drive of the system (at most 16), identifies each,
// opens one at a time and sends it 12-byte command blocks with an optional data
// phase through a SCSI host (scsi_host.h). It also carries the drive command set
// (atapi_commands.cpp) and the flash protocol (atapi_flash.cpp).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "atapi/drive_record.h"
#include "atapi/scsi_host.h"
#include "os/hi_timer.h"
#include "os/os_info.h"

namespace tarvo {

// The platform facts AtapiDevice needs (filled from OSInfo by its creator).
// What a command came to, as the caller decides on it. The host's outcome
// (scsi_host.h) is kept beside it; lastStatus is derived from this alone.
enum class CommandCategory : uint8_t {
  Good,       // completed in time with GOOD status and no sense key
  Sense,      // the drive reported a sense key (senseKey, asc, ascq say which)
  Status,     // completed with another status and no sense key (BUSY, bare CHECK CONDITION)
  Transport,  // the host or the bus failed to carry it; the device state is unknown
  TimedOut,   // it completed, but later than the command time-out allows
  OsError,    // the system refused the request itself
  NotSent,    // refused before sending: the data phase would not fit the buffer
};

// The outcome byte kept for a command: 1 good, 2 the drive returned sense
// data, 0 a transport failure or time-out (and a command that was never sent).
constexpr uint8_t lastStatusOf(CommandCategory category) {
  switch (category) {
    case CommandCategory::Good: return 1;
    case CommandCategory::Sense: return 2;
    default: return 0;
  }
}

// Everything the device keeps about its last command.
struct CommandResult {
  CommandCategory category = CommandCategory::NotSent;
  ScsiResult scsi;       // as the host returned it; sense bytes zero beyond what came
  uint32_t transferred = 0;  // data bytes moved (0 unless good)
  double elapsed = 0;        // seconds
  bool timedOut = false;     // took longer than the command time-out
  std::array<uint8_t, 12> cdb{};
};

struct AtapiPlatform {
  bool isNT = true;     // NT line of Windows (pass-through); false: 9x line (ASPI)
  bool isWow64 = false; // 32-bit process on 64-bit Windows

  static AtapiPlatform from(const OSInfo& os) { return {os.isNT(), os.isWow64()}; }
};

class AtapiDevice {
 public:
  static constexpr int kMaxDrives = 16;
  static constexpr uint32_t kBufferSize = 65536;
  static constexpr int16_t kNoneSelected = 127;
  static constexpr uint32_t kDefaultTimeout = 108000;  // seconds (30 hours)
  static constexpr uint32_t kFlashTimeout = 120;
  // Identification attempts per drive during the enumeration.
  static constexpr int kIdentifyAttempts = 10;
  // A drive that keeps reporting unit attention this long is taken as it is.
  static constexpr double kUnitAttentionLimitSeconds = 10.0;
  // INQUIRY attempts of Reidentify after a flash (the drive restarts).
  static constexpr int kReidentifyAttempts = 1000;
  // Readiness waits of the flash protocol and of NoMedium, in seconds.
  static constexpr double kFlashReadySeconds = 60;
  static constexpr double kNoMediumReadySeconds = 30;

  // Constructs and enumerates through `host`. longRevision == 1: identification
  // also reads the long firmware revision.
  AtapiDevice(std::unique_ptr<ScsiHost> host, AtapiPlatform platform, int longRevision = 0);
  ~AtapiDevice();
  AtapiDevice(const AtapiDevice&) = delete;
  AtapiDevice& operator=(const AtapiDevice&) = delete;

  // ---- Transport ----
  // Sends one CDB; ScsiDirection::Out sends from OutData, In receives into
  // InData. True for a good command. Afterwards LastResult() (and lastStatus,
  // senseKey, asc, ascq, elapsed, transferred, timedOut, lastCdb drawn from it)
  // describes it. Fails without touching the device when no drive is open
  // (the last result unchanged), and without sending when length exceeds the
  // buffer (category NotSent).
  bool SendCommand(const uint8_t cdb[12], ScsiDirection direction, uint32_t length);
  // Opens the drive of record `index`; true when open.
  bool SelectDrive(int16_t index);
  void CloseDrive();
  // Identifies the selected drive again (up to 1000 INQUIRY attempts) and
  // refreshes its record's texts. True on success.
  bool Reidentify();

  int16_t DriveCount() const { return int16_t(driveCount); }
  const DriveRecord* Drive(int index) const;
  DriveRecord* Drive(int index);
  bool IsPresent(int index) const;
  const DriveRecord* SelectedDrive() const;
  int16_t SelectedIndex() const { return selectedIndex; }
  uint8_t* InData() { return inData.get(); }
  uint8_t* OutData() { return outData.get(); }
  uint32_t InCapacity() const { return inCapacity; }
  uint32_t OutCapacity() const { return outCapacity; }
  void SetCommandTimeout(uint32_t seconds) { commandTimeout = seconds; }
  uint32_t CommandTimeout() const { return commandTimeout; }
  bool SenseIs(uint8_t key, uint8_t code) const { return senseKey() == key && asc() == code; }
  bool SenseKeyIs(uint8_t key) const { return senseKey() == key; }

  // ---- The last command ----
  const CommandResult& LastResult() const { return last_; }
  uint8_t lastStatus() const { return lastStatusOf(last_.category); }
  // Sense key (low 4 bits of sense byte 2), additional sense code (byte 12)
  // and qualifier (byte 13); 0 when no sense data came.
  uint8_t senseKey() const { return last_.scsi.sense[2] & 0x0F; }
  uint8_t asc() const { return last_.scsi.sense[12]; }
  uint8_t ascq() const { return last_.scsi.sense[13]; }
  double elapsed() const { return last_.elapsed; }
  uint32_t transferred() const { return last_.transferred; }
  uint8_t timedOut() const { return last_.timedOut ? 1 : 0; }
  const uint8_t* lastCdb() const { return last_.cdb.data(); }
  // Big-endian numbers from InData at `position`; 0 when out of the buffer.
  uint32_t InBE32(uint32_t position) const;
  uint16_t InBE16(uint32_t position) const;

  // ---- Command set ----
  bool TestUnitReady();
  bool Inquiry(uint8_t cmdDt, uint8_t evpd, uint8_t page, uint8_t allocationLength, uint8_t control);
  bool StartStopUnit(uint8_t immediate, uint8_t powerCondition, uint8_t loadEject, uint8_t start);
  bool LoadTray();
  bool EjectTray();
  bool StopUnit();
  bool GetEventStatus(uint8_t polled, uint8_t classRequest, uint16_t allocationLength, uint8_t control);
  bool IsTrayOpen();
  bool ReadDiscInformation(uint16_t allocationLength, uint8_t control);
  // 0 none, 1 started but not running, 2 in progress, 3 completed, 4 command failed.
  int BackgroundFormatStatus();
  bool CloseTrackSession(uint8_t immediate, uint8_t closeFunction, uint16_t track, uint8_t control);
  bool ReadDriveBuffer(uint32_t offset, uint32_t length);
  bool WriteDriveBuffer(uint32_t offset, uint32_t length, uint8_t control);
  // bank < 0: no bank byte.
  bool CommitFlash(int bank, uint8_t control);
  // On success InData bytes 0..3 are maker, device, 00, platform.
  bool ReadFlashId();
  bool ReadLongRevision();
  bool LegacyBegin();
  bool LegacyWriteBlock(uint32_t offset, uint32_t length);
  bool LegacyFinish(uint32_t size);
  bool ReadFlashLayout();
  bool ReadFlashBlock(uint8_t bank, uint16_t offset);
  bool ReadChallenge(uint8_t first, uint8_t second);
  bool ReadPage();
  bool WritePage();
  // True unless it timed out; seconds <= 0: no limit.
  bool WaitReady(double seconds);
  // Sends TEST UNIT READY until the drive stops reporting unit attention (or
  // kUnitAttentionLimitSeconds of continuous unit attention have passed).
  void WaitWhileUnitAttention();
  bool NoMedium();

  // ---- Flash chip table (flash_chip_table.h holds the data) ----
  // Copies the row's flash profile to the start of OutData; null when the
  // row is unknown or the store is too short.
  const uint8_t* LoadProfile(int row);
  // Builds the upload image of `row` in OutData; returns its declared length,
  // 0 when there is nothing to upload.
  uint32_t BuildUploadImage(int row);

  // ---- Flash protocol: guarded entries ----
  // A build carrying placeholder release data refuses these on a real host
  // before sending anything (FlashRefusal() then says why). A caller that sends
  // commands of its own before them (ReadFlashId, the model download) asks
  // FlashAllowed() first.
  bool ProfileFlash(const uint8_t* image, uint32_t size, bool wholeFlash);
  bool FlashBanks(const uint8_t* image, uint32_t size, uint32_t pieceSize, bool wholeFlash);
  bool FlashLegacy(const uint8_t* image, uint32_t size);
  bool PostFlashHandshake();
  // False (with the reason in FlashRefusal()) when flashing is not allowed.
  bool FlashAllowed();
  const std::string& FlashRefusal() const { return flashRefusal; }

  // ---- Flash protocol: raw operations ----
  bool UploadProfile(bool& unknownChip);
  bool WriteAndCompare(const uint8_t* image, uint32_t size);
  // bank < 0: no bank.
  bool WriteBank(const uint8_t* image, uint32_t size, int bank, uint32_t pieceSize);
  // The description of the last read-back difference (formed, not shown).
  const std::string& LastDifference() const { return lastDifference; }
  // Why the last ProfileFlash or FlashBanks failed, naming the flash chip the
  // drive reported (formed, not shown; the worker's result code is what the
  // user sees). Empty after a success.
  const std::string& FlashFailure() const { return flashFailure; }

  ScsiHost& Host() { return *host_; }

  // Fields (public like the record they mirror; callers read them directly).
  // transferSize is set by the creator after construction. resultCode is the
  // flash's outcome (flash_result.h): the window thread writes it only for a
  // slot that never gets a worker, the worker during its run, and the window
  // reads it only after the worker has ended (the thread's end hands it over).
  uint16_t driveCount = 0;
  int16_t selectedIndex = kNoneSelected;
  DriveRecord drives[kMaxDrives];
  uint32_t commandTimeout = kDefaultTimeout;
  int16_t hostAdapter = -1, target = -1, lun = -1, pathId = -1;
  uint32_t inCapacity = 0, outCapacity = 0;
  uint8_t readLongRevision = 0;
  char vendor[9]{}, product[17]{}, revision[5]{}, longRevision[8]{}, vendorSpecific[17]{};
  AtapiPlatform osInfo;
  uint8_t useAspi = 0;
  int32_t transferSize = 0;
  uint32_t lastError = 0;
  uint8_t resultCode = 0;

 private:
  void enumerate();
  bool identifySelected();
  void copyIdentityTo(DriveRecord& record) const;
  bool sendNoData(const uint8_t cdb[12]);
  bool transferSizeValid() const { return transferSize > 0 && uint32_t(transferSize) <= kBufferSize; }

  HiTimer waitTimer;
  HiTimer commandTimer;
  std::unique_ptr<ScsiHost> host_;
  std::unique_ptr<uint8_t[]> inData;
  std::unique_ptr<uint8_t[]> outData;
  uint32_t hostKeys[kMaxDrives]{};
  CommandResult last_;
  std::string lastDifference;
  std::string flashFailure;
  // The chip of the last profile upload: its row, or -1 with its identification.
  int chipRow = -1;
  uint8_t chipId[4]{};
  std::string chipText() const;
  bool fail(const char* what);
  std::string flashRefusal;
};

}  // namespace tarvo

namespace tarvo {
// The answer of the post-flash handshake from the challenge words (reply bytes
// 0..11), the page bytes 32 and 33 and the four masks: high byte first.
uint16_t handshakeAnswer(const uint8_t challenge[12], uint8_t page32, uint8_t page33,
                         const std::array<uint8_t, 4>& masks);
}  // namespace tarvo
