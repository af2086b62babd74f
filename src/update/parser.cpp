#include "update/parser.h"

#include <cstring>
#include <span>
#include <string_view>

#include "atapi/atapi_device.h"
#include "os/clock.h"
#include "os/hi_timer.h"
#include "package/scramble.h"
#include "update/atapi_backup.h"
#include "update/atapi_download.h"
#include "update/flash_backup.h"

namespace tarvo {

bool isModelDrive(const DriveRecord* record) {
  if (!record) return false;
  const std::string_view id(record->idString, strnlen(record->idString, sizeof record->idString));
  return id.find(kModelDriveId) != std::string_view::npos;
}

Parser::Parser(const STRUCT_THREAD_PARAMETER& job, std::function<void(ui::WorkerThread&)> onTerminate,
               bool freeOnTerminate)
    : WorkerThread(true), param(job) {
  switch (jobPath(param)) {
    case AccessPath::Mtk: mtkDriver = param.mtkDriver; break;
    case AccessPath::DirectPort: serialDriver = param.serialDriver; break;
    case AccessPath::Atapi: atapiDevice = param.atapiDevice; break;
  }
  this->onTerminate = std::move(onTerminate);
  this->freeOnTerminate = freeOnTerminate;
  start();
}

Parser::~Parser() = default;

void Parser::execute() {
  driveRecord = atapiDevice ? atapiDevice->SelectedDrive() : nullptr;
  const bool modelDrive = isModelDrive(driveRecord);

  if (mtkDriver) mtkDriver->setResult(kResultSuccess);
  if (atapiDevice) atapiDevice->resultCode = kResultSuccess;

  const bool haveImage = param.image && param.imageSize > 0;
  const bool descramble = !modelDrive && !param.useSerialPath && !param.plainImage;
  // Without its key table a scrambled image must not reach the drive.
  const bool imageUsable = haveImage && (!descramble || param.keyTable);
  if (descramble && imageUsable) {
    descrambleImage(std::span<uint8_t>(param.image, size_t(param.imageSize)),
                    std::span<const uint8_t, pkg::kKeyTableSize>(param.keyTable, pkg::kKeyTableSize),
                    uint8_t(param.keySum & 0xFF));
  }

  // A backup asked for is taken by the path, after it has identified the
  // chip and before the first command that changes the flash.
  const bool backup = backupRequested();
  auto backupSink = [this](const DriveRecord* record, BackupDrive (*name)(const DriveRecord&)) {
    return makeBackupSink(record ? name(*record) : BackupDrive{}, param.mtkParam.onMessage);
  };

  if (mtkDriver && !imageUsable) {
    mtkDriver->setResult(kResultDownloadFailed);
  } else if (mtkDriver) {
    MTKFLASH_PARAMETER copy = param.mtkParam;
    copy.image = param.image;
    if (backup) copy.backup = backupSink(mtkDriver->SelectedDrive(), mtkBackupDrive);
    mtkDriver->PrepareFlash(std::move(copy));
    mtkDriver->RunFlash();
  } else if (serialDriver) {
    serialDriver->setMessageCallback(param.mtkParam.onMessage);
    serialDriver->setProgressCallback(param.mtkParam.onProgress);
    const bool backupTaken =
        serialDriver->setBackupSink(backup ? backupSink(serialDriver->SelectedDrive(), portBackupDrive) : BackupSink{});
    // A path that cannot take the backup gets no image: its flash refuses
    // to start, and that is its result.
    serialDriver->SetImage(backupTaken ? param.image : nullptr, backupTaken ? param.imageSize : 0);
    serialDriver->FlashSelectedDrive(true);
  } else if (atapiDevice) {
    // A build that may not flash this drive sends it nothing, not even reads.
    if (backup && imageUsable && atapiDevice->FlashAllowed() && !atapiBackup()) {
      atapiDevice->resultCode = kResultBackupFailed;
      return;
    }
    const bool success = imageUsable && atapiFlash(modelDrive);
    if (!success) atapiDevice->resultCode = kResultDownloadFailed;
    // The MTK and direct port sequences verify their own writes; the tray
    // cycles and the read-back below need the ATAPI device.
    if (atapiDevice->resultCode == kResultSuccess) {
      for (int32_t i = 0; i < param.trayCycles; ++i) {
        atapiDevice->EjectTray();
        atapiDevice->LoadTray();
      }
      if (param.verifyAfterFlash &&
          !verifyFlash(*atapiDevice, std::span<const uint8_t>(param.image, size_t(param.imageSize)), param.wholeFlash))
        atapiDevice->resultCode = kResultVerifyFailed;
    }
  }
}

bool Parser::atapiBackup() {
  const BackupDrive drive = driveRecord ? atapiBackupDrive(*driveRecord) : BackupDrive{};
  return backupAtapiFlash(*atapiDevice, uint32_t(param.imageSize), makeBackupSink(drive, param.mtkParam.onMessage))
      .saved;
}

bool Parser::atapiFlash(bool modelDrive) {
  // A build without release data sends nothing at all to a real drive; the
  // refusal's reason stays in the device for the completion.
  if (!atapiDevice->FlashAllowed()) return false;
  const uint32_t size = uint32_t(param.imageSize);
  if (size == kSmallImageSize) return download128K(*atapiDevice, param.image, size, param.wholeFlash);
  if (modelDrive) return modelDriveFlash();
  return standardDownload(*atapiDevice, param.image, size, param.wholeFlash, param.postFlashHandshake);
}

bool Parser::modelDriveFlash() {
  HiTimer stopwatch;
  stopwatch.Start(true);
  atapiDevice->EjectTray();
  // Polled without pause: each query takes the drive's own command time.
  for (;;) {
    const bool open = atapiDevice->IsTrayOpen();
    if (stopwatch.LapSeconds() > kModelTrayOpenSeconds) return false;  // the tray stays as it is
    if (open) break;
  }
  const bool success = modelDownload(*atapiDevice, std::span<const uint8_t>(param.image, size_t(param.imageSize)));
  closeTray();
  return success;
}

void Parser::closeTray() {
  // After its last block the drive restarts, and after a power cut it boots
  // again: it refuses the load until it is ready. The load is the restore of
  // the eject, so it is made again until the drive takes it, within a bounded
  // time. With the tray open the readiness wait ends at the first answer
  // that is not "becoming ready" or a unit attention.
  HiTimer closing;
  closing.Start(true);
  for (;;) {
    const double left = kModelRestartSeconds - closing.LapSeconds();
    if (left <= 0) return;
    atapiDevice->WaitReady(left);
    if (atapiDevice->LoadTray() || closing.LapSeconds() >= kModelRestartSeconds) return;
    processClock().sleepMs(kModelLoadRetryMs);
  }
}

}  // namespace tarvo
