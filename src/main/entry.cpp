// The entry point: the application object, the main window with the startup
// sequence, the auto-created forms, the message loop, and the display of an
// exception that escapes them.
#include "main/entry.h"

#include <exception>
#include <memory>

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

namespace tarvo {

namespace {

void showException(const std::string& message) {
  ui::messageBox(message, ui::application().title(), ui::mbOk | ui::mbIconStop);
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
  std::unique_ptr<TTarvoMain> main;
  std::vector<std::unique_ptr<ui::Form>> forms;
  try {
    app.setTitle("Tarvo");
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
  updateFailed = main && main->updateFailed();
  forms.clear();
  app.setMainForm(nullptr);
  main.reset();
  return exitCode;
}

}  // namespace tarvo
