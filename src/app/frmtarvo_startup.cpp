// The startup sequence, run by TTarvoMain's construction. Ending the program
// means asking the application to terminate and returning at once; the entry
// point then returns exitCode.
#include <string>

#include "app/frmtarvo.h"
#include "app/startup_texts.h"
#include "dialogs/frminvaliduser.h"
#include "dialogs/frmnoproperdrive.h"
#include "os/system_services.h"
#include "package/settings.h"
#include "package/validation.h"
#include "ui/application.h"
#include "ui/message_dialog.h"
#include "ui/toolkit.h"

namespace tarvo {

namespace {

constexpr uint32_t kAccessDenied = 5;  // ERROR_ACCESS_DENIED
// The exit code of a package whose mode digit cannot be read (STILL_ACTIVE,
// "not done", as in the mode that reports its outcome).
constexpr int32_t kExitModeUnreadable = 259;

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
    // The mode digit may be readable though others are not: its exit code and
    // self-closing boxes hold; an unreadable one counts as "not done".
    const char modeChar = package_.view().optionChar(1);
    const bool modeReadable = modeChar >= '0' && modeChar <= '9';
    const ModeRules& rules = modeRules(modeReadable ? modeChar - '0' : -1);
    exitCode = modeReadable ? rules.startExitCode : kExitModeUnreadable;
    if (rules.autoCloseMessages) autoCloseMessages = 1;
    armAutoClose("Error");
    if (!silentSwitch) ui::messageDialog(damagedPackageText(problems), ui::DialogType::Error, ui::dbOK);
    endProgram();
    return;
  }
  decodeSettings(package_, globalSettings);
  const int32_t lang = globalSettings.language;
  const ModeRules& rules = modeRules(globalSettings.mode);
  exitCode = rules.startExitCode;
  autoCloseMessages = rules.autoCloseMessages ? 1 : 0;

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

  // Steps 11 and 12.
  if (!openAccessPath()) {
    armAutoClose(texts::deviceCaption(lang));
    if (!silent) ui::messageBox(texts::deviceText(lang), texts::deviceCaption(lang), ui::mbOk | ui::mbIconStop);
    endProgram();
    return;
  }

  // Step 13.
  uint32_t lastError = enumDevice ? enumDevice->lastError : 0;
  if (osInfo.isNT() && !isAdministrator()) lastError = kAccessDenied;
  if (lastError == kAccessDenied) {
    armAutoClose(texts::accessCaption(lang));
    if (!silent) {
      if (rules.accessDeniedDialog || languageOf(lang) == Language::Japanese) {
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
    switch (rules.noDriveNotice) {
      case NoDriveNotice::Dialog:
        if (!silent) {
          TNoProperDrive dialog(this);
          dialog.Translate(lang);
          dialog.showModal();
        }
        break;
      case NoDriveNotice::Message: message = texts::noMatch(lang, model, driveListText); break;
      case NoDriveNotice::None: break;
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
  } else if (rules.startupNotice == StartupNotice::Notice && noticeOn) {
    const std::string text = texts::notice(lang, model, style == 2);
    if (autoCloseMessages) {
      armAutoClose("Warning");
      ui::messageDialog(text, ui::DialogType::Warning, ui::dbYes | ui::dbNo);
    } else if (ui::messageDialog(text, ui::DialogType::Warning, ui::dbYes | ui::dbNo) != ui::mrYes) {
      endProgram();
      return;
    }
  } else if (rules.startupNotice == StartupNotice::Preparation && style != 0) {
    if (ui::messageDialog(texts::preparation(lang), ui::DialogType::Warning, ui::dbOK | ui::dbCancel) != ui::mrOk) {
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
