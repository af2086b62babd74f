// The startup sequence, run by TTarvoMain's construction. Ending the program
// means asking the application to terminate and returning at once; the entry
// point then returns exitCode.
#include <string>

#include "app/frmtarvo.h"
#include "app/startup_texts.h"
#include "app/update_texts.h"
#include "dialogs/frminvaliduser.h"
#include "dialogs/frmnoproperdrive.h"
#include "dialogs/frmshortmsg.h"
#include "os/system_services.h"
#include "package/settings.h"
#include "package/validation.h"
#include "ui/application.h"
#include "ui/message_dialog.h"
#include "ui/toolkit.h"

namespace tarvo {

namespace {

constexpr uint32_t kAccessDenied = 5;

// The refusal of a damaged package: English, since the language digit itself
// may be the bad one.
std::string damagedPackageText(const PackageProblems& problems) {
  std::string text = "The firmware package of this program is damaged:\n";
  for (const auto& p : problems) text += "\n" + p.message;
  return text;
}

}  // namespace

TTarvoMain::TTarvoMain(StartupEnvironment env, ui::Form* owner)
    : ui::Form("TTarvoMain", owner),
      cboDrives(add<ui::ComboBox>("cboDrives")),
      pbar(add<ui::ProgressBar>("pbar")),
      Bevel1(add<ui::Bevel>("Bevel1")),
      Label1(add<ui::Label>("Label1")),
      lblMsg(add<ui::Label>("lblMsg")),
      lblPercent(add<ui::Label>("lblPercent")),
      tmr(addTimer("tmr")),
      lblNewFW(add<ui::Label>("lblNewFW")),
      lblTo(add<ui::Label>("lblTo")),
      lblUpdateMsg(add<ui::Label>("lblUpdateMsg")),
      cmdUpdate(add<ui::Button>("cmdUpdate")),
      cmdClose(add<ui::Button>("cmdClose")),
      lblOldFW(add<ui::Label>("lblOldFW")),
      tmrCloseMsg(addTimer("tmrCloseMsg")),
      package_(env.package),
      env_(std::move(env)) {
  updateHook = env_.updateHook;
  wizardHook = env_.wizardHook;
  design();
  startup();
}

TTarvoMain::~TTarvoMain() {
  FormDestroy();
  if (globalSettings.mainWindow == this) globalSettings.mainWindow = nullptr;
}

void TTarvoMain::endProgram() {
  terminationRequested = true;
  ui::application().terminate();
}

void TTarvoMain::armAutoClose(const std::string& caption) {
  if (!autoCloseMessages) return;
  autoCloseCaption = caption;
  tmrCloseMsg.start();
}

bool TTarvoMain::openAccessPath() {
  if (globalSettings.useMtkPath) {
    if (env_.mtkDriverFactory) mtkDriver = env_.mtkDriverFactory();
    return mtkDriver != nullptr;
  }
  if (globalSettings.useSerialPath) {
    // Opening the path installs the port library and scans the channels,
    // which blocks this thread: a notice says so while it runs.
    TShortMsg notice(this);
    notice.showAndPaint();
    if (env_.serialDriverFactory) serialDriver = env_.serialDriverFactory();
    return serialDriver != nullptr;
  }
  std::unique_ptr<ScsiHost> host;
  if (env_.scsiHostFactory) host = env_.scsiHostFactory(AtapiPlatform::from(osInfo));
  if (!host) return false;
  enumDevice = std::make_unique<AtapiDevice>(std::move(host), AtapiPlatform::from(osInfo), longRevisionMode ? 1 : 0);
  enumDevice->transferSize = int32_t(package_.view().transferSize());
  return true;
}

void TTarvoMain::startup() {
  // Step 1. Startup begins from clean settings and flags.
  globalSettings = GlobalSettings{};
  longRevisionMode = silent = plainImage = autoCloseMessages = 0;
  entryIndex.fill(0);
  globalSettings.mainWindow = this;

  // Step 2.
  package_.normalizeRecords();
  if (package_.view().hasLongRevisions()) longRevisionMode = 1;

  // Step 3.
  setCaption(std::string(package_.view().caption()));

  // Step 4, with the option characters checked first: a damaged package is
  // refused with its own message instead of a conversion error.
  const bool silentSwitch = hasSilentSwitch(env_.args);
  if (PackageProblems problems = checkOptionCharacters(package_.view()); !problems.empty()) {
    const char modeChar = package_.view().optionChar(1);
    const bool modeReadable = modeChar >= '0' && modeChar <= '9';
    exitCode = (!modeReadable || modeChar == '6') ? 259 : 0;
    if (modeChar == '4' || modeChar == '6') autoCloseMessages = 1;
    armAutoClose("Error");
    if (!silentSwitch) ui::messageDialog(damagedPackageText(problems), ui::DialogType::Error, ui::dbOK);
    endProgram();
    return;
  }
  decodeSettings(package_, globalSettings);
  const int32_t lang = globalSettings.language;
  const int32_t mode = globalSettings.mode;
  exitCode = mode == 6 ? 259 : 0;
  autoCloseMessages = (mode == 4 || mode == 6) ? 1 : 0;

  // Step 5.
  if (globalSettings.checkBattery) {
    const PowerStatus power = systemServices().queryPowerStatus();
    if (power.ok && power.acLineStatus == kAcOffline &&
        (power.batteryFlag == kBatteryLow || power.batteryFlag == kBatteryCritical)) {
      if (!silentSwitch) {
        armAutoClose("Warning");
        ui::messageDialog(texts::battery(lang), ui::DialogType::Warning, ui::dbOK);
      }
      endProgram();
      return;
    }
  }

  // Step 6.
  translate(lang);

  // Step 7. A bad argument asks for termination; the sequence goes on.
  commandLine = readCommandLine(env_.args, package_, globalSettings.imageCount, plainImage, env_.fileReader);
  if (commandLine.silent) silent = 1;
  if (commandLine.terminationRequested) endProgram();

  // Step 8.
  if (silent) {
    globalSettings.unattended = 1;
    globalSettings.exitWhenDone = 1;
    globalSettings.showSuccess = 0;
  }

  // The transfer size and the used groups, now that an image file may have
  // replaced group 0.
  if (globalSettings.imageCount > 0) {
    if (PackageProblems problems = checkTransferAndImages(package_.view(), globalSettings.imageCount);
        !problems.empty()) {
      armAutoClose("Error");
      if (!silent) ui::messageDialog(damagedPackageText(problems), ui::DialogType::Error, ui::dbOK);
      endProgram();
      return;
    }
  }

  // Step 9.
  if (globalSettings.imageCount == 0) {
    armAutoClose("Error");
    if (!silent) ui::messageDialog(texts::noFirmware(lang), ui::DialogType::Error, ui::dbOK);
    endProgram();
    return;
  }

  // Step 10.
  lblMsg.setText("");
  lblPercent.setText("0 %");
  pbar.setPosition(0);

  // Steps 11 and 12. A build without the port library cannot reach a drive on
  // the direct port path: its device message says why in a second line.
  const bool opened = openAccessPath();
  const bool withoutReleaseData = serialDriver && serialDriver->withoutReleaseData();
  if (!opened || withoutReleaseData) {
    armAutoClose(texts::deviceCaption(lang));
    if (!silent) {
      std::string text = texts::deviceText(lang);
      if (withoutReleaseData) {
        text += std::string("\n") + texts::kNothingWritten;
      } else if (!env_.deviceNote.empty()) {
        text += "\n" + env_.deviceNote;
      }
      ui::messageBox(text, texts::deviceCaption(lang), ui::mbOk | ui::mbIconStop);
    }
    endProgram();
    return;
  }

  // Step 13.
  uint32_t lastError = enumDevice ? enumDevice->lastError : mtkDriver ? mtkDriver->openError() : 0;
  if (osInfo.isNT() && !isAdministrator()) lastError = kAccessDenied;
  if (lastError == kAccessDenied) {
    armAutoClose(texts::accessCaption(lang));
    if (!silent) {
      if (mode == 1 || mode == 7 || lang == 2) {
        TInvalidUser dialog(this);
        dialog.Translate(lang);
        dialog.showModal();
      } else {
        ui::messageBox(texts::accessText(lang), texts::accessCaption(lang), ui::mbOk | ui::mbIconStop);
      }
    }
    endProgram();
    return;
  }

  // Step 14.
  listDrives();
  cboDrivesChange();

  // Steps 15 and 16.
  const std::string model(package_.view().modelName());
  if (countFittingDrives() == 0) {
    std::string message;
    if (mode == 1 || mode == 7) {
      if (!silent) {
        TNoProperDrive dialog(this);
        dialog.Translate(lang);
        dialog.showModal();
      }
    } else if (mode != 5) {
      message = texts::noMatch(lang, model, driveListText);
    }
    armAutoClose("Error");
    if (!message.empty() && !silent) ui::messageDialog(message, ui::DialogType::Error, ui::dbOK);
    endProgram();
    return;
  }

  // Step 17 (silent runs show nothing).
  const int32_t style = globalSettings.noticeStyle;
  const bool noticeOn = style == 1 || style == 2;
  if (silent) {
  } else if ((mode == 0 || mode == 4 || mode == 6) && noticeOn) {
    const std::string text = texts::notice(lang, model, style == 2);
    if (autoCloseMessages) {
      armAutoClose("Warning");
      ui::messageDialog(text, ui::DialogType::Warning, ui::dbYes | ui::dbNo);
    } else if (ui::messageDialog(text, ui::DialogType::Warning, ui::dbYes | ui::dbNo) != ui::mrYes) {
      endProgram();
      return;
    }
  } else if (mode == 1 && style != 0) {
    if (ui::messageDialog(texts::preparation(lang), ui::DialogType::Warning, ui::dbOK | ui::dbCancel) != ui::mrOk) {
      endProgram();
      return;
    }
  } else if (mode == 2 && noticeOn) {
    if (ui::messageDialog(texts::notice(lang, model, style == 2), ui::DialogType::Warning, ui::dbYes | ui::dbNo) !=
        ui::mrYes) {
      endProgram();
      return;
    }
  }

  // Step 18: no Close command in the system menu (the separator, then Close).
  removeSystemMenuItem(5);
  removeSystemMenuItem(5);

  // Step 19.
  if (silent) {
    ui::application().showMainForm = false;
    cmdUpdateClick();
  }
}

}  // namespace tarvo
