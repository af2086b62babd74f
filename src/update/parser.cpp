#include "update/parser.h"

#include <cstring>
#include <span>
#include <string_view>

#include "atapi/atapi_device.h"
#include "os/hi_timer.h"
#include "package/scramble.h"
#include "update/atapi_download.h"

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

  if (mtkDriver && !imageUsable) {
    mtkDriver->setResult(kResultDownloadFailed);
  } else if (mtkDriver) {
    MTKFLASH_PARAMETER copy = param.mtkParam;
    copy.image = param.image;
    mtkDriver->PrepareFlash(std::move(copy));
    mtkDriver->RunFlash();
  } else if (serialDriver) {
    serialDriver->setMessageCallback(param.mtkParam.onMessage);
    serialDriver->setProgressCallback(param.mtkParam.onProgress);
    serialDriver->SetImage(param.image, param.imageSize);
    serialDriver->FlashSelectedDrive(true);
  } else if (atapiDevice) {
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
  atapiDevice->LoadTray();
  return success;
}

}  // namespace tarvo
