// The end of an update batch: the time-based progress of the ATAPI path, and
// the completion handler that runs on the window thread as each worker ends.
// The last one collects the results, reads the drives again, tells the user,
// offers or makes the restart, and sets the exit code.
#include <string>

#include "app/frmtarvo.h"
#include "app/update_texts.h"
#include "dialogs/frmreboot.h"
#include "dialogs/frmrebootolba.h"
#include "dialogs/frmrebootqv.h"
#include "os/clock.h"
#include "package/settings.h"
#include "ui/application.h"
#include "ui/message_dialog.h"
#include "ui/toolkit.h"
#include "ui/worker_thread.h"

namespace tarvo {

namespace {

constexpr double kSettleMs = 1000;
constexpr double kPortRescanDelayMs = 5000;
constexpr double kReidentifyReadySeconds = 30;
constexpr unsigned kResultBoxFlags = ui::mbOk | ui::mbIconInformation | ui::mbTopmost;

}  // namespace

void TTarvoMain::tmrTimer() {
  const int32_t lang = globalSettings.language;
  if (pbar.position() == pbar.max()) {
    lblMsg.setText(texts::programmingFull(lang));
    return;
  }
  pbar.stepIt();
  const int max = pbar.max() > 0 ? pbar.max() : 1;
  lblPercent.setText(std::to_string(pbar.position() * 100 / max) + " %");
  lblMsg.setText(texts::programming(lang, pbar.position() / 10));
}

void TTarvoMain::workerTerminated() {
  --runningCount;
  // Other workers still run, or later slots are still being started.
  if (runningCount > 0 || startingWorkers) return;
  completeBatch();
}

void TTarvoMain::waitForWorkers() {
  if (!ui::hasToolkit()) return;
  ui::Toolkit& tk = ui::toolkit();
  while (runningCount > 0 || startingWorkers || ui::WorkerThread::liveCount() > 0) {
    tk.processPending();
    if (runningCount <= 0 && !startingWorkers && ui::WorkerThread::liveCount() == 0) break;
    tk.waitForMessage(Clock::kForever);
  }
}

void TTarvoMain::completeBatch() {
  const int32_t lang = globalSettings.language;
  const AccessPath path = accessPathOf(globalSettings);
  tmr.stop();
  batchSuccess = 1;

  // Results. The ATAPI slot devices go now: every worker of the batch ended.
  bool refusedWithoutReleaseData = false;
  switch (path) {
    case AccessPath::Mtk:
      if (!mtkDriver || mtkDriver->result() != 0) batchSuccess = 0;
      break;
    case AccessPath::DirectPort:
      if (!serialDriver || serialDriver->result() != 0) batchSuccess = 0;
      break;
    case AccessPath::Atapi:
      for (int s = 0; s < updateCount; ++s) {
        if (AtapiDevice* device = slotDevice[size_t(s)].get()) {
          if (device->resultCode != 0) batchSuccess = 0;
          if (!device->FlashRefusal().empty()) refusedWithoutReleaseData = true;
        }
        slotDevice[size_t(s)].reset();
      }
      break;
  }
  for (int s = 0; s < updateCount; ++s)
    if (slotFailed[size_t(s)]) batchSuccess = 0;
  slotWorker.fill(nullptr);

  pbar.setPosition(pbar.max());
  lblPercent.setText("100 %");
  lblMsg.setText(texts::inquiry(lang));
  ui::application().processMessages();

  refreshDrives();

  cmdUpdate.setEnabled(true);
  cmdClose.setEnabled(true);
  batchBusy = false;

  if (!batchSuccess) {
    updateFailed = true;
    if (autoCloseMessages) armAutoClose("Error");
    processClock().sleepMs(kSettleMs);
    if (!silent) {
      std::string text = texts::updateFailed(lang);
      if (refusedWithoutReleaseData) text += std::string("\n") + texts::kNothingWritten;
      ui::messageBox(text, "Error", kResultBoxFlags, this);
    }
    // The exit code stays: 0, or 259 in mode 6.
    endProgram();
    return;
  }

  exitCode = 0;
  lblMsg.setColor(ui::clNavy);
  lblMsg.setText(texts::done(lang));
  updateDone = 1;
  processClock().sleepMs(kSettleMs);
  successSteps();
}

void TTarvoMain::refreshDrives() {
  const AccessPath path = accessPathOf(globalSettings);
  const bool oneDrive = !globalSettings.unattended;
  const int remembered = cboDrives.itemIndex();
  const int32_t index = remembered >= 0 && remembered < kDriveListEntries ? entryIndex[size_t(remembered)] : -1;
  // Reads a drive's identity again once it is ready after its restart.
  auto reidentify = [this](int i) {
    if (!enumDevice->SelectDrive(int16_t(i))) return;
    enumDevice->WaitReady(kReidentifyReadySeconds);
    enumDevice->Reidentify();
  };
  switch (path) {
    case AccessPath::Mtk:
      if (mtkDriver && oneDrive) {
        mtkDriver->SelectDrive(index);
        mtkDriver->RefreshSelectedDrive();
      } else if (mtkDriver) {
        mtkDriver->ScanDrives();
      }
      break;
    case AccessPath::DirectPort:
      processClock().sleepMs(kPortRescanDelayMs);
      if (serialDriver) serialDriver->ScanDrives(false);
      break;
    case AccessPath::Atapi:
      if (enumDevice && oneDrive) reidentify(index);
      for (int i = 0; enumDevice && !oneDrive && i < enumDevice->DriveCount(); ++i) reidentify(i);
      break;
  }
  listDrives();
  if (oneDrive) cboDrives.setItemIndex(remembered);
}

void TTarvoMain::resetProgress() {
  lblMsg.setText("");
  cboDrivesChange();
  lblPercent.setText("0 %");
  pbar.setPosition(0);
}

void TTarvoMain::showRestartDialog(ui::Form& dialog, bool autoClose) {
  if (autoClose) {
    // The dialog's own caption: it is translated, and a self-closing box is
    // found by the caption it really shows.
    autoCloseCaption = dialog.caption();
    tmrCloseMsg.start();
  }
  dialog.showModal();
}

void TTarvoMain::successSteps() {
  const int32_t lang = globalSettings.language;
  const int32_t mode = globalSettings.mode;
  const bool showSuccess = globalSettings.showSuccess != 0;
  const bool offerRestart = globalSettings.offerRestart != 0;
  switch (mode) {
    case 0:
    case 4:
    case 5:
    case 6:
      if (showSuccess) {
        armAutoClose("Information");
        ui::messageBox(texts::updateSucceeded(lang), "Information", kResultBoxFlags, this);
        resetProgress();
      }
      if (!offerRestart) break;
      if (mode == 6) {
        globalSettings.restartDialog = 1;
        exitCode = 3010;  // restart required; this mode leaves the restart to the caller
      }
      if (globalSettings.restartDialog) {
        TReboot dialog(this);
        dialog.Translate(lang);
        showRestartDialog(dialog, autoCloseMessages != 0);
        if (autoCloseMessages && mode != 6) osInfo.restartComputer();
      } else {
        osInfo.restartComputer();
      }
      endProgram();
      return;
    case 1:
    case 7:
      if (showSuccess) resetProgress();
      if (!offerRestart) break;
      {
        TRebootOLBA dialog(this);
        dialog.Translate(lang);
        dialog.showModal();
      }
      endProgram();
      return;
    case 2:
      if (showSuccess) cboDrivesChange();
      if (!offerRestart) break;
      if (globalSettings.restartDialog) {
        TReboot dialog(this);
        dialog.Translate(lang);
        dialog.showModal();
      } else {
        osInfo.restartComputer();
      }
      endProgram();
      return;
    case 3:
      if (showSuccess) {
        ui::messageBox(texts::updateSucceeded(lang), "Information", kResultBoxFlags, this);
        resetProgress();
      }
      if (!offerRestart) break;
      if (globalSettings.restartDialog) {
        TfrmRestart dialog(this);
        dialog.showModal();
      } else {
        osInfo.restartComputer();
      }
      endProgram();
      return;
    default: break;
  }
  if (globalSettings.exitWhenDone) endProgram();
}

}  // namespace tarvo
