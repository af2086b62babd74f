// The entry point: the application object, the main window with the startup
// sequence, the auto-created forms, the message loop, and the display of an
// exception that escapes them.
#include "main/entry.h"

#include <exception>
#include <memory>

#include "app/diagnostic_run.h"
#include "atapi/system_scsi_host.h"
#include "dialogs/frmejectdisc.h"
#include "dialogs/frminvaliduser.h"
#include "dialogs/frmmostupdate.h"
#include "dialogs/frmnoproperdrive.h"
#include "dialogs/frmrebootqv.h"
#include "dialogs/frmshortmsg.h"
#include "dialogs/frmwarningqv.h"
#include "package/mode_rules.h"
#include "package/package_region.h"
#include "package/settings.h"
#include "ui/application.h"
#include "ui/message_dialog.h"
#include "ui/toolkit.h"
#include "update/flash_backup.h"
#include "wizard/wizard_host.h"

namespace tarvo {

namespace {

void showException(const std::string& message) {
  ui::messageBox(message, ui::application().title(), ui::mbOk | ui::mbIconStop);
}

// The backup folder of one run: set before the main window exists, cleared
// when the run ends.
class BackupRun {
 public:
  explicit BackupRun(const std::string& folder) {
    clearBackupFailures();
    flashBackupSettings().folder = folder;
  }
  ~BackupRun() { flashBackupSettings().folder.clear(); }
  BackupRun(const BackupRun&) = delete;
  BackupRun& operator=(const BackupRun&) = delete;
};

// Every backup that failed in the run, in one message: those drives were not
// written.
void showBackupFailures() {
  const std::vector<std::string> failures = takeBackupFailures();
  if (failures.empty()) return;
  std::string text;
  for (const std::string& f : failures) text += (text.empty() ? "" : "\n") + f;
  ui::messageBox(text, ui::application().title(), ui::mbOk | ui::mbIconStop);
}

}  // namespace

ScsiHostFactory systemScsiHosts() {
  return [](const AtapiPlatform& platform) {
    return makeSystemScsiHost(platform, [](std::string_view text, std::string_view caption) {
      ui::messageBox(std::string(text), std::string(caption), ui::mbOk | ui::mbIconStop);
    });
  };
}

int32_t packageMode(std::span<uint8_t, pkg::kPackageSize> package) {
  // Decoded into settings of our own: the process's settings stay as they are.
  GlobalSettings settings;
  decodeSettings(PackageWriter(package), settings);
  return settings.mode;
}

int tarvoMain(const std::vector<std::string>& args, ScsiHostFactory hosts) {
  return tarvoMain(args, std::move(hosts), {}, MtkPathSetup{});
}

int tarvoMain(const std::vector<std::string>& args, ScsiHostFactory hosts, SerialDriverFactory serialDrivers,
              MtkPathSetup mtk) {
  return tarvoMain(StartupEnvironment{args, packageRegion(), std::move(hosts), readFileFromDisk, {}, {},
                                      std::move(mtk.factory), std::move(serialDrivers),
                                      std::move(mtk.unavailableNote)});
}

int tarvoMain(StartupEnvironment env) {
  bool updateFailed = false;
  return tarvoMain(std::move(env), updateFailed);
}

int tarvoMain(StartupEnvironment env, bool& updateFailed) { return tarvoMain(std::move(env), updateFailed, {}); }

int tarvoMain(StartupEnvironment env, bool& updateFailed, const std::function<void(TTarvoMain&)>& created) {
  ui::Application& app = ui::application();
  const std::span<uint8_t, pkg::kPackageSize> package = env.package;
  app.setTitle("Tarvo");
  // A backup folder that cannot be written is refused before any drive is
  // looked at.
  const BackupSwitch backup = takeBackupSwitch(env.args, checkBackupFolder);
  if (!backup.error.empty()) {
    ui::messageBox(backup.error, app.title(), ui::mbOk | ui::mbIconStop);
    return kExitBackupFolderRefused;
  }
  BackupRun backupRun(backup.folder);
  // The diagnostic switches act before the main window reaches any drive; a
  // log file that cannot be created ends the program before that.
  DiagnosticRun diagnostics;
  if (std::string error; !diagnostics.start(env, error)) {
    ui::messageBox(error, app.title(), ui::mbOk | ui::mbIconStop);
    updateFailed = true;
    return modeRules(packageMode(package)).startExitCode;
  }
  std::unique_ptr<TTarvoMain> main;
  std::vector<std::unique_ptr<ui::Form>> forms;
  // The wizard of mode 2, created by the main window when it is first shown.
  std::unique_ptr<WizardHost> wizard;
  if (!env.wizardHook) {
    wizard = std::make_unique<WizardHost>(programWizardEnvironment(env.args));
    env.wizardHook = wizard->hook();
  }
  try {
    main = std::make_unique<TTarvoMain>(std::move(env));
    app.setMainForm(main.get());
    if (created) created(*main);
    forms.push_back(std::make_unique<TInvalidUser>(main.get()));
    forms.push_back(std::make_unique<TNoProperDrive>(main.get()));
    forms.push_back(std::make_unique<TMostUpdate>(main.get()));
    forms.push_back(std::make_unique<TEjectDisc>(main.get()));
    forms.push_back(std::make_unique<TfrmWarning>(main.get()));
    forms.push_back(std::make_unique<TfrmRestart>(main.get()));
    forms.push_back(std::make_unique<TShortMsg>(main.get()));
    app.run();
  } catch (const std::exception& e) {
    showException(e.what());
  } catch (...) {
    showException("");
  }
  // Without a main window the startup never set an exit code: a caller of
  // mode 6 must still not read success.
  const int exitCode = main ? main->exitCode : modeRules(packageMode(package)).startExitCode;
  showBackupFailures();
  updateFailed = main && main->updateFailed();
  wizard.reset();
  forms.clear();
  app.setMainForm(nullptr);
  main.reset();
  return exitCode;
}

}  // namespace tarvo
