// What the flash worker calls on the two paths that do not go through
// AtapiDevice: the MTK driver's port-level flash sequence and the direct port
// path's serial flash sequence. MtkDriver and TSerialDriver implement these;
// tests use recording fakes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "update/flash_backup.h"

namespace tarvo {

struct MTKFLASH_PARAMETER;
struct DriveRecord;

using ProgressCallback = std::function<void(int percent)>;  // 0..100
using MessageCallback = std::function<void(const std::string& text)>;

class MtkFlashPath {
 public:
  virtual ~MtkFlashPath() = default;
  // Takes the job's parameters (the caller's copy; the path keeps its own).
  virtual void PrepareFlash(MTKFLASH_PARAMETER parameter) = 0;
  // Runs the prepared write or dump; the outcome is left in result().
  virtual void RunFlash() = 0;
  // 0 success, 208 read-back difference, other values the sequence's failures.
  virtual uint8_t result() const = 0;
  virtual void setResult(uint8_t value) = 0;
  // The drive the flash goes to (named in its backup); null when unknown.
  virtual const DriveRecord* SelectedDrive() const { return nullptr; }
};

class SerialFlashPath {
 public:
  virtual ~SerialFlashPath() = default;
  // Callbacks the flash sequence invokes on the calling (worker) thread.
  virtual void setMessageCallback(MessageCallback callback) = 0;
  virtual void setProgressCallback(ProgressCallback callback) = 0;
  // The image to write (not copied: it must outlive the flash).
  virtual void SetImage(const uint8_t* image, int32_t size) = 0;
  // Flashes the selected drive; the outcome is left in result().
  virtual bool FlashSelectedDrive(bool write) = 0;
  virtual uint8_t result() const = 0;
  // The drive the flash goes to (named in its backup); null when unknown.
  virtual const DriveRecord* SelectedDrive() const { return nullptr; }
  // The flash hands the chip's content to `sink` before it changes it and
  // stops when the backup is not saved; an empty sink takes no backup. False
  // when this path cannot take a backup (its flash must then not run).
  virtual bool setBackupSink(BackupSink sink) { return !sink; }
};

}  // namespace tarvo
