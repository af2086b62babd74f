// The Update command: chooses the drives of a batch, asks what the settings
// ask, prepares each drive (disc, tray, background formatting) and has the
// batch (UpdateBatch) start one flash worker per drive. The batch holds its
// completion back until the last worker has been started, then reports it
// (frmtarvo_completion.cpp).
#include <cstring>
#include <string>

#include "app/frmtarvo.h"
#include "app/update_texts.h"
#include "dialogs/frmejectdisc.h"
#include "dialogs/frmmostupdate.h"
#include "dialogs/frmshowmsg.h"
#include "dialogs/frmupdatecfm.h"
#include "dialogs/frmwarningqv.h"
#include "package/mode_rules.h"
#include "package/settings.h"
#include "ui/application.h"
#include "ui/message_dialog.h"
#include "ui/toolkit.h"

namespace tarvo {

namespace {

// How long a drive may take to become ready after a tray or disc change.
constexpr double kReadySeconds = 120;
// READ DISC INFORMATION's background format status "in progress" (MMC).
constexpr int kBackgroundFormatting = 2;
// CLOSE TRACK/SESSION commands sent after the first while formatting goes on.
constexpr int kMoreStopCommands = 10;
// The ATAPI drive reports no progress: the bar moves one tick per timer
// event (100 ms), so 360 ticks fill it in 36 s, a typical flash's length.
constexpr int kAtapiProgressTicks = 360;
// The MTK and direct port sequences report percentages.
constexpr int kPercentRange = 100;

bool needsQuestion(const DriveRecord& d, const GlobalSettings& options) {
  return (d.confirmDowngrade == 1 && options.askBeforeDowngrade) ||
         (d.latest == 1 && options.askBeforeSameVersion);
}

std::string revisionText(const DriveRecord& d) {
  return longRevisionMode ? std::string(d.longRevision, strnlen(d.longRevision, sizeof d.longRevision))
                          : std::string(d.revision, strnlen(d.revision, sizeof d.revision));
}

}  // namespace

std::unique_ptr<AtapiDevice> TTarvoMain::makeSlotDevice(int index) {
  if (!env_.scsiHostFactory) return nullptr;
  const AtapiPlatform platform = AtapiPlatform::from(osInfo);
  std::unique_ptr<ScsiHost> host = env_.scsiHostFactory(platform);
  if (!host) return nullptr;
  auto device = std::make_unique<AtapiDevice>(std::move(host), platform, longRevisionMode ? 1 : 0);
  device->transferSize = int32_t(package_.view().transferSize());
  device->SelectDrive(int16_t(index));
  return device;
}

BatchPaths TTarvoMain::batchPaths() {
  return BatchPaths{accessPathOf(settings()), enumDevice_.get(), mtkDriver.get(), serialDriver.get()};
}

FlashOptions TTarvoMain::flashOptions() {
  FlashOptions o;
  o.wholeFlash = settings().wholeFlash != 0;
  o.postFlashHandshake = package_.view().authorTagSwitch();
  o.plainImage = plainImage != 0;
  o.verifyAfterFlash = settings().verifyAfterFlash != 0;
  o.trayCycles = settings().trayCycles;
  return o;
}

void TTarvoMain::cmdUpdateClick() {
  if (updateHook) {
    updateHook(*this);
    return;
  }
  // After startup asked for termination (a refused image file, say) the
  // package's own image must not be flashed; and one batch at a time.
  if (terminationRequested_ || !batch_.begin(batchPaths(), flashOptions())) return;

  Step step = settings().unattended ? chooseUnattended() : chooseSingleDrive();

  if (step == Step::Go && batch_.count() < 1) {
    if (settings().exitWhenDone) endProgram();
    step = Step::EndCommand;
  }
  if (step == Step::Go && modeRules(settings().mode).warnsBeforeUpdate && !settings().unattended) {
    uint8_t proceed = 0;  // closing the window is no consent
    TfrmWarning warning(this);
    warning.SetAnswer(&proceed);
    warning.showModal();
    if (proceed == 0) step = Step::EndCommand;
  }
  for (int s = 0; step == Step::Go && s < batch_.count(); ++s) step = startSlot(s);
  if (step == Step::Terminate) endProgram();
  endStarting();
}

TTarvoMain::Step TTarvoMain::askAboutDrive(bool autoCloseAnswer) {
  // Each question starts from "stop": one drive's Yes never answers for the
  // next, and closing the dialog is no consent.
  uint8_t proceed = 0;
  TShowMsg dialog(this);
  dialog.Translate(settings().language, settings().mode);
  dialog.SetAnswer(&proceed);
  if (autoCloseMessages) {
    autoCloseCaption = "Warning";
    tmrCloseMsg.start();
    proceed = autoCloseAnswer ? 1 : 0;
  }
  dialog.showModal();
  return proceed == 1 ? Step::Go : Step::EndCommand;
}

TTarvoMain::Step TTarvoMain::chooseSingleDrive() {
  const PathRecords records = pathRecords();
  const int e = cboDrives.itemIndex();
  if (e < 0 || e >= kDriveListEntries) return Step::EndCommand;
  const int32_t index = entryIndex[size_t(e)];
  const DriveRecord* drive = DriveList::recordOf(records, index);
  // The button is only enabled for a drive the package fits; nothing else is
  // ever flashed.
  if (!drive || !drive->present || !drive->matched) return Step::EndCommand;

  if (needsQuestion(*drive, settings())) {
    uint8_t proceed = 0;
    if (modeRules(settings().mode).currentDriveQuestion == CurrentDriveQuestion::NoticeOnly) {
      TMostUpdate dialog(this);
      dialog.Translate(settings().language);
      dialog.showModal();
    } else {
      TShowMsg dialog(this);
      dialog.Translate(settings().language, settings().mode);
      dialog.SetAnswer(&proceed);
      dialog.showModal();
    }
    if (proceed != 1) return Step::Terminate;
  }

  switch (records.path) {
    case AccessPath::Mtk:
      batch_.addSelectedDrive();
      mtkDriver->SelectDrive(index);
      break;
    case AccessPath::DirectPort:
      batch_.addSelectedDrive();
      serialDriver->SelectDrive(index);
      break;
    case AccessPath::Atapi: batch_.addAtapiDrive(index, *drive); break;
  }
  return Step::Go;
}

TTarvoMain::Step TTarvoMain::chooseUnattended() {
  cmdUpdate.setEnabled(false);
  const PathRecords records = pathRecords();

  if (records.path != AccessPath::Atapi) {
    // One drive per batch on these paths: the first that fits.
    const size_t count = records.path == AccessPath::Mtk ? std::min(records.records.size(), size_t(kMtkSlots))
                                                          : records.records.size();
    for (size_t i = 0; i < count; ++i) {
      const DriveRecord& drive = records.records[i];
      if (records.path == AccessPath::Mtk && !drive.present) continue;
      if (needsQuestion(drive, settings()) && askAboutDrive(true) != Step::Go) return Step::Terminate;
      if (drive.present && drive.matched) {
        batch_.addSelectedDrive();
        if (records.path == AccessPath::Mtk) mtkDriver->SelectDrive(drive.hostAdapter * 2 + drive.target);
        else serialDriver->SelectDrive(int(i));
        break;
      }
    }
    return Step::Go;
  }

  for (size_t i = 0; i < records.records.size() && batch_.count() < kImageSlots; ++i) {
    const DriveRecord& drive = records.records[i];
    if (autoCloseMessages && drive.newer == 1 && !settings().askBeforeDowngrade) continue;
    if (!silent && needsQuestion(drive, settings()) && askAboutDrive(false) != Step::Go) {
      if (autoCloseMessages) continue;
      return Step::Terminate;
    }
    if (!drive.present || !drive.matched || (settings().skipSameVersion && drive.latest != 0)) continue;
    batch_.addAtapiDrive(int(i), drive);
    lblOldFW.setText(revisionText(drive));
  }
  return Step::Go;
}

TTarvoMain::Step TTarvoMain::startSlot(int s) {
  switch (batch_.prepareSlot(s, package_)) {
    case UpdateBatch::SlotState::NoDevice: return Step::EndCommand;
    case UpdateBatch::SlotState::Failed: return Step::Go;
    case UpdateBatch::SlotState::Ready: break;
  }
  if (batch_.slotDevice(s)) {
    const Step prepared = prepareAtapiSlot(s, batch_.slotGroup(s));
    if (prepared != Step::Go) return prepared;
    if (batch_.slotFailed(s)) return Step::Go;
  }
  batch_.startWorker(s);
  return Step::Go;
}

TTarvoMain::Step TTarvoMain::prepareAtapiSlot(int s, int group) {
  AtapiDevice& device = *batch_.slotDevice(s);
  // A build without the drive maker's release data refuses before any command.
  if (!device.FlashAllowed()) {
    batch_.failSlot(s);
    return Step::Go;
  }
  const int32_t lang = settings().language;
  switch (modeRules(settings().mode).drivePreparation) {
    case DrivePreparation::DiscAndTray:
      if (settings().checkDiscAndTray) {
        if (Step step = discAndTray(device); step != Step::Go) return step;
      }
      break;
    case DrivePreparation::ConfirmAndEject:
      if (!settings().unattended) {
        uint8_t proceed = 0;
        TUpdateCfm confirm(this);
        confirm.Translate(lang);
        confirm.SetAnswer(&proceed);
        confirm.lblNewFW.setText(std::string(package_.view().newRevision(group)));
        if (const DriveRecord* drive = device.SelectedDrive()) confirm.lblOldFW.setText(revisionText(*drive));
        confirm.showModal();
        if (proceed == 0) return Step::Terminate;
      }
      if (settings().checkDiscAndTray) {
        device.WaitReady(kReadySeconds);
        if (!device.NoMedium()) {
          if (settings().unattended) {
            device.EjectTray();
          } else {
            uint8_t eject = 1;
            TEjectDisc dialog(this);
            dialog.Translate(lang);
            dialog.SetAnswer(&eject);
            dialog.showModal();
            if (eject == 1) {
              device.WaitReady(kReadySeconds);
              device.EjectTray();
            }
          }
        }
      }
      break;
    case DrivePreparation::None: break;
  }
  stopBackgroundFormat(device);
  return Step::Go;
}

void TTarvoMain::warn(const char* text) {
  ui::messageDialog(text, ui::DialogType::Warning, ui::dbOK, this);
}

TTarvoMain::Step TTarvoMain::discAndTray(AtapiDevice& device) {
  const int32_t lang = settings().language;
  auto status = [this](const std::string& text) {
    lblMsg.setText(text);
    ui::application().processMessages();
  };
  lblMsg.setText(texts::checkDiscAndTray(lang));
  // The loop waits for the user to remove the disc or push the tray in; where
  // nobody can (no terminal), the command ends instead of looping for ever.
  for (;;) {
    const bool noDisc = device.NoMedium();
    if (noDisc && !device.IsTrayOpen()) return Step::Go;
    bool nobodyThere = false;
    if (!noDisc) {
      status(texts::trayOut(lang));
      device.EjectTray();
      device.WaitReady(kReadySeconds);
      // The last TEST UNIT READY found no medium: the tray is out with the disc.
      warn(device.SenseIs(0x02, 0x3A) ? texts::removeDisc(lang) : texts::discLocked(lang));
      nobodyThere = !ui::toolkit().userPresent();
    }
    status(texts::trayIn(lang));
    device.LoadTray();
    status(texts::waitingReady(lang));
    device.WaitReady(kReadySeconds);
    if (nobodyThere) return Step::EndCommand;
    if (device.IsTrayOpen()) {
      warn(texts::pushTray(lang));
      if (!ui::toolkit().userPresent()) return Step::EndCommand;
    }
  }
}

void TTarvoMain::stopBackgroundFormat(AtapiDevice& device) {
  if (!device.NoMedium() && device.BackgroundFormatStatus() == kBackgroundFormatting) {
    device.CloseTrackSession(0, 0, 0, 0);
    for (int i = 0; i < kMoreStopCommands && device.BackgroundFormatStatus() == kBackgroundFormatting; ++i)
      device.CloseTrackSession(0, 0, 0, 0);
  }
  device.StopUnit();
}

void TTarvoMain::endStarting() {
  // Nothing was started and no slot failed: the window is left as it was.
  if (!batch_.endStarting()) return;
  if (accessPathOf(settings()) == AccessPath::Atapi) {
    pbar.setRange(0, kAtapiProgressTicks);
    pbar.setStep(1);
    tmr.start();
  } else {
    pbar.setRange(0, kPercentRange);
    pbar.setStep(1);
  }
  cmdUpdate.setEnabled(false);
  cmdClose.setEnabled(false);
  lblMsg.setColor(ui::clMaroon);
  // Every worker may have ended while later slots were prepared, or no
  // worker was needed because each slot failed before its start.
  batch_.completeIfNoWorkerLeft();
}

}  // namespace tarvo
