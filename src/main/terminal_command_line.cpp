#include "main/terminal_command_line.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "package/package.h"
#include "package/settings.h"

namespace tarvo {

namespace {

// The terminal program's own version (the Windows program shows none).
constexpr const char* kProgramVersion = "1.0";

bool isNumber(std::string_view s) {
  if (s.empty() || s.size() > 3) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

TerminalCommand refused(const std::string& error) {
  TerminalCommand c;
  c.action = TerminalCommand::Action::Refused;
  c.message = error + "\nTry '--help' for the options this program takes.\n";
  return c;
}

}  // namespace

TerminalCommand readTerminalCommand(const std::vector<std::string>& args) {
  TerminalCommand cmd;
  // --help and --version win wherever they stand, before anything is checked.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      cmd.action = TerminalCommand::Action::Help;
      return cmd;
    }
    if (a == "--version") {
      cmd.action = TerminalCommand::Action::Version;
      return cmd;
    }
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--yes" || a == "--consent") {
      cmd.console.consent = true;
    } else if (a == "--drive" || a.starts_with("--drive=")) {
      std::string value;
      if (a == "--drive") {
        if (i + 1 >= args.size()) return refused("tarvo: option '--drive' needs an entry number of the drive list");
        value = args[++i];
      } else {
        value = a.substr(8);
      }
      if (!isNumber(value) || std::stoi(value) < 1)
        return refused("tarvo: '--drive " + value + "': not an entry number of the drive list (1, 2, ...)");
      cmd.console.drive = std::stoi(value);
    } else if (a == "--") {
      // Everything after it is the program's, even when it starts with "--".
      cmd.programArgs.insert(cmd.programArgs.end(), args.begin() + long(i) + 1, args.end());
      break;
    } else if (a.starts_with("--")) {
      return refused("tarvo: unknown option '" + a + "'");
    } else {
      cmd.programArgs.push_back(a);
    }
  }
  return cmd;
}

std::string helpText(const std::string& programName) {
  const std::string p = programName;
  return "Usage: " + p + " [OPTION]... [IMAGE-FILE] [/S]\n"
         "Writes the firmware release this program carries into an optical drive's\n"
         "flash memory: lists the drives, shows from which revision to which the\n"
         "selected one would be updated, asks, flashes, verifies and reports.\n"
         "\n"
         "Options:\n"
         "  --yes, --consent  answer each question with its default button and press\n"
         "                    Update once (needed without a terminal)\n"
         "  --drive N         update entry N of the printed drive list (with --yes,\n"
         "                    when more than one listed drive may be updated)\n"
         "  --help            show this help and end\n"
         "  --version         show the program's version and the release it carries\n"
         "  --                the arguments after it are file names\n"
         "  IMAGE-FILE        write this image instead of the carried release; the\n"
         "                    rules of which drives the release fits are switched off\n"
         "  /S                silent: no window, no questions; update at once\n"
         "\n"
         "On a terminal every window and question is printed as text and answered\n"
         "by typing the number of a choice; \"d N\" picks entry N of the drive list.\n"
         "Without a terminal (input not a terminal) nothing is assumed: questions\n"
         "get the refusing answer unless --yes is given, the drive list is printed\n"
         "in full with each entry's verdict, and nothing that needs a person at the\n"
         "drive (removing a disc, pushing a tray in) is done.\n"
         "Ctrl-C, SIGTERM and SIGHUP close the program like the window's close box;\n"
         "while a flash runs they take effect only after it has finished, since\n"
         "stopping then would leave the drive unusable.\n"
         "\n"
         "Exit codes:\n"
         "  0     done: updated, closed, or refused at a question\n"
         "  1     an update run failed (the drive may need another run)\n"
         "  2     the command line was refused\n"
         "  259   mode 6 release (unattended installation): no update succeeded\n"
         "  3010  mode 6 release: updated, the computer must be restarted\n"
         "\n"
         "The Windows program (tarvo.exe) takes only IMAGE-FILE and /S, shows\n"
         "windows instead of text, and ends with 0, 259 or 3010 only: a failed run\n"
         "ends there with 0 (259 in mode 6).\n";
}

std::string versionText(std::span<uint8_t, pkg::kPackageSize> package) {
  std::string text = std::string("tarvo ") + kProgramVersion + "\n";
  const PackageView view{PackageView::Bytes(package)};
  GlobalSettings settings;
  decodeSettings(PackageWriter(package), settings);
  if (settings.imageCount == 0) return text + "Release: none (this program carries no firmware)\n";
  text += "Release: " + std::string(view.modelName()) + ", " + std::string(view.releaseDate()) + "\n";
  for (int g = 0; g < int(settings.imageCount) && g < pkg::kGroupCount; ++g)
    text += "  group " + std::to_string(g) + ": new revision " + std::string(view.newRevision(g)) + "\n";
  return text;
}

bool switchesFitRulesOff(const std::string& arg) {
  std::string upper;
  for (char c : arg) upper += char(c >= 'a' && c <= 'z' ? c - 32 : c);
  std::error_code ec;
  return upper != "/S" && std::filesystem::is_regular_file(arg, ec);
}

int terminalExitCode(int windowCode, bool updateFailed) {
  return updateFailed && windowCode == 0 ? kExitUpdateFailed : windowCode;
}

}  // namespace tarvo
