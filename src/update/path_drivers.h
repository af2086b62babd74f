// The MTK and direct port path objects as the main window uses them: their
// drive records, the selection of the drive to flash, and the rescans after a
// batch. The flash itself goes through MtkFlashPath / SerialFlashPath, which
// the worker calls. MtkDriver and TSerialDriver implement these; until they
// exist the program has no object for either path (startup then shows the
// device message), and tests use recording fakes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "atapi/drive_record.h"
#include "update/flash_path.h"

namespace tarvo {

class MtkPathDriver : public MtkFlashPath {
 public:
  // The 8 fixed slots, slot = 2 * channel + device.
  virtual std::span<DriveRecord> records() = 0;
  virtual bool SelectDrive(int slot) = 0;
  virtual const DriveRecord* SelectedDrive() const = 0;
  // Reads the selected drive's identity again (after a flash).
  virtual void RefreshSelectedDrive() = 0;
  virtual void ScanDrives() = 0;
  // The system error observed when the driver was opened (5: access denied);
  // 0 when it opened.
  virtual uint32_t openError() const { return 0; }
};

class SerialPathDriver : public SerialFlashPath {
 public:
  virtual std::span<DriveRecord> records() = 0;
  virtual bool SelectDrive(int index) = 0;
  virtual const DriveRecord* SelectedDrive() const = 0;
  virtual void ScanDrives(bool full) = 0;
  // True when this build cannot reach a drive on this path at all, because it
  // carries no port library (no release data): startup then refuses with the
  // device message.
  virtual bool withoutReleaseData() const { return false; }
};

using MtkDriverFactory = std::function<std::unique_ptr<MtkPathDriver>()>;
using SerialDriverFactory = std::function<std::unique_ptr<SerialPathDriver>()>;

}  // namespace tarvo
