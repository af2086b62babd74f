// The firmware backup taken before a drive's flash is changed: each path reads
// the whole flash with its own read operation and hands the bytes to a
// BackupSink, which saves them under a name made from the drive's identity
// and the time, with a text file beside them (what was read, how, the size and
// the CRC-32). The flash is written only when the sink reports the backup
// saved. Off unless a folder is set (/BACKUP=<folder>, --backup <folder>).
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tarvo {

struct DriveRecord;

// What a path read, and how.
struct FlashBackupData {
  std::span<const uint8_t> bytes;
  std::string method;  // the read operation, e.g. "ATAPI DF 83 flash-block reads of 128 bytes"
  std::string chip;    // the chip identified and where the size came from
  // Non-empty when the read failed: why (the bytes are then not saved).
  std::string readFailure;
};

// The outcome of saving a backup; `message` says what failed, or where the
// backup went.
struct BackupOutcome {
  bool saved = false;
  std::string message;
};

using BackupSink = std::function<BackupOutcome(const FlashBackupData&)>;

// The drive a backup is named after.
struct BackupDrive {
  std::string vendor, product, revision;
  std::string address;  // "1-0-0-0", "slot 0", "01F0-A0"
};
// ATAPI: host-path-target-lun; MTK: its slot; direct port path: port and device.
BackupDrive atapiBackupDrive(const DriveRecord& record);
BackupDrive mtkBackupDrive(const DriveRecord& record);
BackupDrive portBackupDrive(const DriveRecord& record);

// Writes `bytes` as a new file (an existing file is never overwritten) and
// reads it back; false unless the file holds exactly these bytes.
using BackupFileWriter = std::function<bool(const std::string& path, std::span<const uint8_t> bytes)>;
bool writeBackupFileToDisk(const std::string& path, std::span<const uint8_t> bytes);
bool backupFileExists(const std::string& path);

// The process's backup settings: set once before the first drive is touched
// (the command line), read by the flash workers.
struct FlashBackupSettings {
  std::string folder;                  // empty: no backup
  BackupFileWriter writer = writeBackupFileToDisk;
  std::function<bool(const std::string&)> exists = backupFileExists;
  std::function<std::tm()> localTime;  // empty: the system's local time
};
FlashBackupSettings& flashBackupSettings();
inline bool backupRequested() { return !flashBackupSettings().folder.empty(); }

// A name safe on Windows and Linux: letters, digits, '.', '-' kept, every
// run of other characters one '_', no '_' or '.' at either end.
std::string safeNamePart(const std::string& text);
// "<vendor>_<product>_<revision>_<address>_<YYYYMMDD-HHMMSS>" (without extension).
std::string backupBaseName(const BackupDrive& drive, const std::tm& time);
// The text file's contents.
std::string backupSideText(const BackupDrive& drive, const FlashBackupData& data, const std::tm& time,
                           const std::string& imageName);

// A sink saving into the settings' folder for `drive`. A failure (of the read
// or of the saving) is recorded (recordBackupFailure) and told to `onMessage`.
BackupSink makeBackupSink(const BackupDrive& drive, std::function<void(const std::string&)> onMessage = {});
// Empty when `folder` can take backups (it is created when missing, and a
// probe file is written and removed); else the reason, ready to show.
std::string checkBackupFolder(const std::string& folder);

// The failures of this run, in the order they happened (any thread).
void recordBackupFailure(const std::string& text);
std::vector<std::string> backupFailures();
// The failures not yet shown, which are then taken off the list.
std::vector<std::string> takeBackupFailures();
void clearBackupFailures();

// The text of a failed backup for the user (it says that nothing was written).
std::string backupFailedText(const BackupDrive& drive, const std::string& reason);

}  // namespace tarvo
