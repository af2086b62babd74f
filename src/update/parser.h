// Parser: the worker thread that flashes one drive. It descrambles its image
// copy, writes it with the protocol of the job's path, optionally cycles the
// tray and reads the flash back, and leaves the outcome as the result code of
// the path object (AtapiDevice::resultCode: 0, 42 download failed, 208 verify
// difference; MtkFlashPath/SerialFlashPath::result()). Nothing is shown and
// nothing is thrown. OnTerminate runs on the window thread while the worker
// waits; a free-on-terminate worker then deletes itself there.
#pragma once
#include <functional>

#include "atapi/drive_record.h"
#include "atapi/flash_result.h"
#include "update/flash_job.h"
#include "ui/worker_thread.h"

namespace tarvo {

// Part of the drive's idString that marks the drive with the F0/FA download.
inline constexpr const char* kModelDriveId = "DVD RW QT-R270C";
// The model drive's tray must report open within this time after the eject.
inline constexpr double kModelTrayOpenSeconds = 5.0;
// The longest time for closing the model drive's tray after its download
// (the drive restarts first), and the pause between two refused loads.
inline constexpr double kModelRestartSeconds = 30.0;
inline constexpr double kModelLoadRetryMs = 300.0;

class Parser : public ui::WorkerThread {
 public:
  // Copies the job, picks the path object (MTK, else direct port, else ATAPI)
  // and starts the thread at once with `onTerminate` attached. With
  // freeOnTerminate (the default) the object must come from new and is not
  // touched by the creator afterwards.
  Parser(const STRUCT_THREAD_PARAMETER& job, std::function<void(ui::WorkerThread&)> onTerminate,
         bool freeOnTerminate = true);
  ~Parser() override;

 protected:
  void execute() override;

 private:
  bool atapiFlash(bool modelDrive);
  // The backup before an ATAPI flash; true when saved.
  bool atapiBackup();
  bool modelDriveFlash();
  void closeTray();

  STRUCT_THREAD_PARAMETER param;
  AtapiDevice* atapiDevice = nullptr;
  MtkFlashPath* mtkDriver = nullptr;
  SerialFlashPath* serialDriver = nullptr;
  const DriveRecord* driveRecord = nullptr;
};

// True when the record's idString names the model-specific drive.
bool isModelDrive(const DriveRecord* record);

}  // namespace tarvo
