// The window's side of an update batch: the time-based progress of the ATAPI
// path, the batch's messages, and the completion once the batch has read the
// last worker's result: it reads the drives again, tells the user, offers or
// makes the restart, and sets the exit code.
#include <memory>
#include <string>
#include <variant>

#include "app/frmtarvo.h"
#include "app/update_texts.h"
#include "dialogs/frmreboot.h"
#include "dialogs/frmrebootolba.h"
#include "dialogs/frmrebootqv.h"
#include "os/clock.h"
#include "package/mode_rules.h"
#include "package/settings.h"
#include "ui/application.h"
#include "ui/message_dialog.h"
#include "ui/toolkit.h"
#include "update/flash_backup.h"

namespace tarvo {

namespace {

// A pause before the result is told, so the last status text can be read.
constexpr double kSettleMs = 1000;
// The direct port path's drives restart after a flash; they are looked for
// again only after this pause.
constexpr double kPortRescanDelayMs = 5000;
// How long a flashed drive may take to become ready after its restart.
constexpr double kReidentifyReadySeconds = 30;
// The programming text grows by one dot per second (10 timer events).
constexpr int kTicksPerDot = 10;
constexpr unsigned kResultBoxFlags = ui::mbOk | ui::mbIconInformation | ui::mbTopmost;

// The failure message's lines for drives whose backup was not saved: the
// translated summary, then each drive's own account (which is then not told
// again when the program ends).
std::string backupFailureLines(int32_t lang) {
  std::string lines = std::string("\n") + texts::backupFailed(lang);
  for (const std::string& failure : takeBackupFailures()) lines += "\n" + failure;
  return lines;
}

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
  lblMsg.setText(texts::programming(lang, pbar.position() / kTicksPerDot));
}

void TTarvoMain::batchMessage(const BatchMessage& message) {
  if (const auto* progress = std::get_if<BatchProgress>(&message)) showProgress(progress->percent);
  if (const auto* status = std::get_if<BatchStatus>(&message)) lblMsg.setText(status->text);
  // A finished slot shows nothing here: the window tells one outcome for the
  // whole batch once its last worker has ended.
  if (const auto* done = std::get_if<BatchDone>(&message)) completeBatch(*done);
}

void TTarvoMain::showProgress(int32_t percent) {
  pbar.setRange(0, 100);
  pbar.setStep(1);
  pbar.setPosition(percent);
  const int max = pbar.max() > 0 ? pbar.max() : 1;
  lblPercent.setText(std::to_string(pbar.position() * 100 / max) + " %");
}

void TTarvoMain::completeBatch(const BatchDone& done) {
  const int32_t lang = globalSettings.language;
  tmr.stop();

  pbar.setPosition(pbar.max());
  lblPercent.setText("100 %");
  lblMsg.setText(texts::inquiry(lang));
  ui::application().processMessages();

  refreshDrives();

  cmdUpdate.setEnabled(true);
  cmdClose.setEnabled(true);
  batch_.close();

  if (!done.success) {
    updateFailed_ = true;
    if (autoCloseMessages) armAutoClose("Error");
    processClock().sleepMs(kSettleMs);
    if (!silent) {
      std::string text = texts::updateFailed(lang);
      if (done.refusedWithoutReleaseData) text += std::string("\n") + texts::kNothingWritten;
      if (done.backupFailed) text += backupFailureLines(lang);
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
    if (!enumDevice_->SelectDrive(int16_t(i))) return;
    enumDevice_->WaitReady(kReidentifyReadySeconds);
    enumDevice_->Reidentify();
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
      if (enumDevice_ && oneDrive) reidentify(index);
      for (int i = 0; enumDevice_ && !oneDrive && i < enumDevice_->DriveCount(); ++i) reidentify(i);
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

void TTarvoMain::showRestartDialog(RestartDialog kind) {
  const int32_t lang = globalSettings.language;
  std::unique_ptr<ui::Form> dialog;
  switch (kind) {
    case RestartDialog::Reboot: {
      auto reboot = std::make_unique<TReboot>(this);
      reboot->Translate(lang);
      dialog = std::move(reboot);
      break;
    }
    case RestartDialog::RebootOlba: {
      auto olba = std::make_unique<TRebootOLBA>(this);
      olba->Translate(lang);
      dialog = std::move(olba);
      break;
    }
    case RestartDialog::Restart: dialog = std::make_unique<TfrmRestart>(this); break;
    case RestartDialog::None: return;
  }
  if (autoCloseMessages) {
    // The dialog's own caption: it is translated, and a self-closing box is
    // found by the caption it really shows.
    autoCloseCaption = dialog->caption();
    tmrCloseMsg.start();
  }
  dialog->showModal();
}

void TTarvoMain::successSteps() {
  const int32_t lang = globalSettings.language;
  const ModeRules& rules = modeRules(globalSettings.mode);
  if (globalSettings.showSuccess) {
    switch (rules.successReport) {
      case SuccessReport::MessageBox:
        armAutoClose("Information");
        ui::messageBox(texts::updateSucceeded(lang), "Information", kResultBoxFlags, this);
        resetProgress();
        break;
      case SuccessReport::ResetOnly: resetProgress(); break;
      case SuccessReport::ReselectDrive: cboDrivesChange(); break;
      case SuccessReport::None: break;
    }
  }
  if (!globalSettings.offerRestart || rules.restartDialog == RestartDialog::None) {
    if (globalSettings.exitWhenDone) endProgram();
    return;
  }
  if (rules.forcesRestartDialog) globalSettings.restartDialog = 1;
  if (rules.restartExitCode != 0) exitCode = rules.restartExitCode;
  if (globalSettings.restartDialog || rules.restartDialogAlways) {
    showRestartDialog(rules.restartDialog);
    // A dialog that closed itself answered nothing: the restart is made here,
    // unless the mode leaves it to the caller.
    if (autoCloseMessages && !rules.leavesRestartToCaller)
      osInfo.restartComputer();
  } else {
    osInfo.restartComputer();
  }
  endProgram();
}

}  // namespace tarvo
