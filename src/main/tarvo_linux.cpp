// The Linux entry point: the terminal front-end. Its own options (--help,
// --version, --yes, --drive) are read before the program sees the rest.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "main/entry.h"
#include "main/terminal_command_line.h"
#include "package/package_region.h"
#include "ui/linux/console_toolkit.h"

int main(int argc, char** argv) {
  const tarvo::TerminalCommand cmd = tarvo::readTerminalCommand(std::vector<std::string>(argv + 1, argv + argc));
  switch (cmd.action) {
    case tarvo::TerminalCommand::Action::Help:
      {
      const std::string_view path = argc > 0 ? argv[0] : "tarvo";
      std::fputs(tarvo::helpText(std::string(path.substr(path.find_last_of('/') + 1))).c_str(), stdout);
      }
      return 0;
    case tarvo::TerminalCommand::Action::Version:
      std::fputs(tarvo::versionText(tarvo::packageRegion()).c_str(), stdout);
      return 0;
    case tarvo::TerminalCommand::Action::Refused:
      std::fputs(cmd.message.c_str(), stderr);
      return tarvo::kExitUsage;
    case tarvo::TerminalCommand::Action::Run: break;
  }
  tarvo::ui::ConsoleToolkit toolkit(cmd.console);
  // An image file replaces the release, and its fit rules with it: said once,
  // before any question.
  for (const std::string& a : cmd.programArgs)
    if (tarvo::switchesFitRulesOff(a))
      std::printf("Image file %s: the release's fit rules are off; every listed drive may be updated with it.\n",
                  a.c_str());
  std::fflush(stdout);
  bool updateFailed = false;
  tarvo::MtkPathSetup mtk = tarvo::programMtkPath();
  const int code = tarvo::tarvoMain(
      tarvo::StartupEnvironment{cmd.programArgs, tarvo::packageRegion(), tarvo::programScsiHosts(),
                                tarvo::readFileFromDisk, {}, {}, std::move(mtk.factory),
                                tarvo::programSerialDrivers(), std::move(mtk.unavailableNote)},
      updateFailed, [&toolkit](tarvo::TTarvoMain& window) {
        toolkit.setEntryFits([&window](const tarvo::ui::ComboBox&, int entry) { return window.entryFits(entry); });
      });
  return tarvo::terminalExitCode(code, updateFailed);
}
