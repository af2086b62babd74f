// The terminal program's own command line, read before anything else:
// --help and --version are answered at once (also by a program that carries
// no release), an unknown "--" option is refused with a one-line hint, and
// the console's options (--yes, --consent, --drive N) are taken off; what
// remains goes to the program (image file, /S).
#pragma once
#include <span>
#include <string>
#include <vector>

#include "package/package_layout.h"
#include "ui/linux/console_toolkit.h"

namespace tarvo {

// Exit codes of the terminal program besides the window's own (0, 259, 3010).
inline constexpr int kExitUpdateFailed = 1;  // an update run ended with a failure
inline constexpr int kExitUsage = 2;         // the command line was refused (like getopt tools)

struct TerminalCommand {
  enum class Action { Run, Help, Version, Refused } action = Action::Run;
  std::vector<std::string> programArgs;  // for the program
  ui::ConsoleOptions console;
  std::string message;  // Refused: the error line and the hint
};

TerminalCommand readTerminalCommand(const std::vector<std::string>& args);
std::string helpText(const std::string& programName);
// The program's version and the release its package carries.
std::string versionText(std::span<uint8_t, pkg::kPackageSize> package);
// The argument names an image file the program will read, which turns the
// release's fit rules off (every drive is offered).
bool switchesFitRulesOff(const std::string& arg);
// The exit code of a finished run: the window's, or kExitUpdateFailed when the
// run's update failed and the window's code would read as success.
int terminalExitCode(int windowCode, bool updateFailed);

}  // namespace tarvo
