// The startup sequence, run by TTarvoMain's construction. Ending the program
// means asking the application to terminate and returning at once; the entry
// point then returns exitCode.
#include <functional>
#include <string>

#include "app/frmtarvo.h"
#include "app/startup_texts.h"
#include "app/update_texts.h"
#include "dialogs/frminvaliduser.h"
#include "dialogs/frmnoproperdrive.h"
#include "dialogs/frmshortmsg.h"
#include "os/system_services.h"
#include "package/mode_rules.h"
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
// The startup notice option: none, the notice, the notice with its third item.
constexpr int32_t kNoNotice = 0;
constexpr int32_t kNoticeShort = 1;
constexpr int32_t kNoticeFull = 2;
// The position of the separator above Close in a standard window menu
// (Restore, Move, Size, Minimize, Maximize, separator, Close); once the
// separator is removed, Close takes its place.
constexpr int kSystemMenuCloseSeparator = 5;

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
      env_(std::move(env)),
      batch_([this](int index) { return makeSlotDevice(index); },
             [this](const BatchMessage& message) { batchMessage(message); }) {
  updateHook = env_.updateHook;
  wizardHook = env_.wizardHook;
  design();
  startup();
}

TTarvoMain::~TTarvoMain() { FormDestroy(); }

void TTarvoMain::endProgram() {
  terminationRequested_ = true;
  ui::application().terminate();
}

void TTarvoMain::armAutoClose(const std::string& caption) {
  if (!autoCloseMessages) return;
  autoCloseCaption = caption;
  tmrCloseMsg.start();
}

bool TTarvoMain::openAccessPath() {
  if (settings().useMtkPath) {
    if (env_.mtkDriverFactory) mtkDriver = env_.mtkDriverFactory();
    return mtkDriver != nullptr;
  }
  if (settings().useSerialPath) {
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
  enumDevice_ = std::make_unique<AtapiDevice>(std::move(host), AtapiPlatform::from(osInfo), longRevisionMode ? 1 : 0);
  enumDevice_->transferSize = int32_t(package_.view().transferSize());
  return true;
}

void TTarvoMain::startup() {
  beginFromCleanFlags();
  readPackageTexts();
  const bool silentSwitch = hasSilentSwitch(env_.args);
  GlobalSettings options;
  const bool optionsSettled = settleOptions(silentSwitch, options);
  // The window keeps the options as far as they were settled, also when a
  // refusal ended the program on the way; from here on they are read only.
  settings_ = options;
  if (!optionsSettled) return;
  if (!checkFirmwareImages()) return;
  resetProgressDisplay();
  if (!openAccessPathOrRefuse()) return;
  if (!checkAdministratorRights()) return;
  listDrives();
  cboDrivesChange();
  if (!requireFittingDrive()) return;
  if (!showStartupNotice()) return;
  removeCloseFromSystemMenu();
  // A silent run has no window: it updates at once and ends.
  if (silent) {
    ui::application().showMainForm = false;
    cmdUpdateClick();
    return;
  }
  // The wizard edition never shows the window (not even for a moment): the
  // wizard takes its place once the message loop runs.
  if (modeRules(settings().mode).wizardFrontEnd) {
    ui::application().showMainForm = false;
    ui::postToWindowThread([this] { FormPaint(); });
  }
}

bool TTarvoMain::refuseAndEnd(const std::string& caption, bool quiet, const std::function<void()>& tell) {
  armAutoClose(caption);
  if (!quiet) tell();
  endProgram();
  return false;
}

void TTarvoMain::beginFromCleanFlags() {
  // Every startup begins from the flags of a fresh process, also when a
  // window was made before in the same process.
  longRevisionMode = silent = plainImage = autoCloseMessages = 0;
  entryIndex.fill(0);
}

void TTarvoMain::readPackageTexts() {
  package_.normalizeRecords();
  if (package_.view().hasLongRevisions()) longRevisionMode = 1;
  setCaption(std::string(package_.view().caption()));
}

bool TTarvoMain::settleOptions(bool silentSwitch, GlobalSettings& options) {
  if (!decodeOptions(silentSwitch, options)) return false;
  if (!checkPowerSupply(silentSwitch, options)) return false;
  translate(options);
  readCommandLineOptions(options);
  return true;
}

bool TTarvoMain::decodeOptions(bool silentSwitch, GlobalSettings& options) {
  // The option characters are checked first: a damaged package is refused
  // with its own message instead of a conversion error.
  if (PackageProblems problems = checkOptionCharacters(package_.view()); !problems.empty()) {
    // The mode digit may be readable though others are not: its exit code and
    // self-closing boxes hold; an unreadable one counts as "not done".
    const char modeChar = package_.view().optionChar(1);
    const bool modeReadable = modeChar >= '0' && modeChar <= '9';
    const ModeRules& rules = modeRules(modeReadable ? modeChar - '0' : -1);
    exitCode = modeReadable ? rules.startExitCode : kExitModeUnreadable;
    if (rules.autoCloseMessages) autoCloseMessages = 1;
    return refuseAndEnd("Error", silentSwitch, [&] {
      ui::messageDialog(damagedPackageText(problems), ui::DialogType::Error, ui::dbOK);
    });
  }
  decodeSettings(package_, options);
  const ModeRules& rules = modeRules(options.mode);
  exitCode = rules.startExitCode;
  autoCloseMessages = rules.autoCloseMessages ? 1 : 0;
  return true;
}

bool TTarvoMain::checkPowerSupply(bool silentSwitch, const GlobalSettings& options) {
  // A laptop that dies in the middle of a flash leaves a dead drive.
  if (!options.checkBattery) return true;
  const PowerStatus power = systemServices().queryPowerStatus();
  const bool batteryLow = power.batteryFlag == kBatteryLow || power.batteryFlag == kBatteryCritical;
  if (!power.ok || power.acLineStatus != kAcOffline || !batteryLow) return true;
  // Silent runs end without a box, so there is none to close either.
  if (silentSwitch) {
    endProgram();
    return false;
  }
  return refuseAndEnd("Warning", false, [&] {
    ui::messageDialog(texts::battery(options.language), ui::DialogType::Warning, ui::dbOK);
  });
}

void TTarvoMain::readCommandLineOptions(GlobalSettings& options) {
  // A bad argument asks for termination, but the sequence goes on: the
  // window still lists the drives, and no update may start afterwards.
  commandLine_ = readCommandLine(env_.args, package_, options.imageCount, plainImage, env_.fileReader);
  if (commandLine_.silent) silent = 1;
  if (commandLine_.terminationRequested) endProgram();
  // A silent run asks nothing and shows nothing: it updates every fitting
  // drive and ends.
  if (silent) {
    options.unattended = 1;
    options.exitWhenDone = 1;
    options.showSuccess = 0;
  }
}

bool TTarvoMain::checkFirmwareImages() {
  // The transfer size and the used groups, now that an image file may have
  // replaced group 0.
  if (settings().imageCount > 0) {
    if (PackageProblems problems = checkTransferAndImages(package_.view(), settings().imageCount);
        !problems.empty()) {
      return refuseAndEnd("Error", silent != 0, [&] {
        ui::messageDialog(damagedPackageText(problems), ui::DialogType::Error, ui::dbOK);
      });
    }
    return true;
  }
  return refuseAndEnd("Error", silent != 0, [&] {
    ui::messageDialog(texts::noFirmware(settings().language), ui::DialogType::Error, ui::dbOK);
  });
}

void TTarvoMain::resetProgressDisplay() {
  lblMsg.setText("");
  lblPercent.setText("0 %");
  pbar.setPosition(0);
}

bool TTarvoMain::openAccessPathOrRefuse() {
  // A build without the port library cannot reach a drive on the direct port
  // path, and one without the MTK driver (or a system without it) none on the
  // MTK path: the device message says why in a second line.
  const bool opened = openAccessPath();
  const bool withoutReleaseData = serialDriver && serialDriver->withoutReleaseData();
  if (opened && !withoutReleaseData) return true;
  const int32_t lang = settings().language;
  return refuseAndEnd(texts::deviceCaption(lang), silent != 0, [&] {
    std::string text = texts::deviceText(lang);
    if (withoutReleaseData) {
      text += std::string("\n") + texts::kNothingWritten;
    } else if (!env_.deviceNote.empty()) {
      text += "\n" + env_.deviceNote;
    }
    ui::messageBox(text, texts::deviceCaption(lang), ui::mbOk | ui::mbIconStop);
  });
}

bool TTarvoMain::checkAdministratorRights() {
  // Flashing needs raw access to the drives; on the NT line only an
  // administrator has it (the device open failing says the same).
  uint32_t lastError = enumDevice_ ? enumDevice_->lastError : mtkDriver ? mtkDriver->openError() : 0;
  if (osInfo.isNT() && !isAdministrator()) lastError = kAccessDenied;
  if (lastError != kAccessDenied) return true;
  const int32_t lang = settings().language;
  return refuseAndEnd(texts::accessCaption(lang), silent != 0, [&] {
    // The edition's own dialog, which also carries the Japanese text.
    if (modeRules(settings().mode).accessDeniedDialog || languageOf(lang) == Language::Japanese) {
      TInvalidUser dialog(this);
      dialog.Translate(lang);
      dialog.showModal();
    } else {
      ui::messageBox(texts::accessText(lang), texts::accessCaption(lang), ui::mbOk | ui::mbIconStop);
    }
  });
}

bool TTarvoMain::requireFittingDrive() {
  if (countFittingDrives() > 0) return true;
  const int32_t lang = settings().language;
  std::string message;
  switch (modeRules(settings().mode).noDriveNotice) {
    case NoDriveNotice::Dialog:
      if (!silent) {
        TNoProperDrive dialog(this);
        dialog.Translate(lang);
        dialog.showModal();
      }
      break;
    case NoDriveNotice::Message:
      message = texts::noMatch(lang, std::string(package_.view().modelName()), driveListText);
      break;
    case NoDriveNotice::None: break;
  }
  return refuseAndEnd("Error", message.empty() || silent, [&] {
    ui::messageDialog(message, ui::DialogType::Error, ui::dbOK);
  });
}

bool TTarvoMain::showStartupNotice() {
  // Silent runs show nothing.
  if (silent) return true;
  const int32_t lang = settings().language;
  const int32_t style = settings().noticeStyle;
  switch (modeRules(settings().mode).startupNotice) {
    case StartupNotice::Notice: {
      // Styles 1 and 2 show the notice, style 2 with its third item.
      if (style != kNoticeShort && style != kNoticeFull) return true;
      const std::string text = texts::notice(lang, std::string(package_.view().modelName()), style == kNoticeFull);
      if (autoCloseMessages) {
        // Nobody may be there to answer: the box closes itself and the
        // update goes on whatever the answer.
        armAutoClose("Warning");
        ui::messageDialog(text, ui::DialogType::Warning, ui::dbYes | ui::dbNo);
        return true;
      }
      if (ui::messageDialog(text, ui::DialogType::Warning, ui::dbYes | ui::dbNo) == ui::mrYes) return true;
      break;
    }
    case StartupNotice::Preparation:
      if (style == kNoNotice) return true;
      if (ui::messageDialog(texts::preparation(lang), ui::DialogType::Warning, ui::dbOK | ui::dbCancel) == ui::mrOk)
        return true;
      break;
    case StartupNotice::None: return true;
  }
  endProgram();
  return false;
}

void TTarvoMain::removeCloseFromSystemMenu() {
  // Closing the window in the middle of a flash would end the program under
  // a running worker: the separator and Close go from the system menu.
  removeSystemMenuItem(kSystemMenuCloseSeparator);
  removeSystemMenuItem(kSystemMenuCloseSeparator);
}

}  // namespace tarvo
