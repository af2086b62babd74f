// The terminal program's --backup option: handed to the program as its own
// /BACKUP= switch, refused without a folder, and named in --help.
#include <gtest/gtest.h>

#include "main/terminal_command_line.h"

namespace tarvo::test {
namespace {

TEST(TerminalBackupOption, BecomesTheProgramsSwitch) {
  const struct {
    std::vector<std::string> args;
    bool refused;
    std::vector<std::string> programArgs;
  } rows[] = {
      {{"--backup", "/var/tmp/fw", "--yes"}, false, {"/BACKUP=/var/tmp/fw"}},
      {{"image.bin", "--backup=saved"}, false, {"image.bin", "/BACKUP=saved"}},
      {{"--backup"}, true, {}},
      {{"--backup="}, true, {}},
      {{"--", "--backup", "x"}, false, {"--backup", "x"}},
  };
  for (const auto& r : rows) {
    const TerminalCommand c = readTerminalCommand(r.args);
    EXPECT_EQ(c.action == TerminalCommand::Action::Refused, r.refused) << r.args[0];
    if (r.refused) {
      EXPECT_NE(c.message.find("'--backup' needs a folder"), std::string::npos) << c.message;
      continue;
    }
    EXPECT_EQ(c.programArgs, r.programArgs);
  }
}

TEST(TerminalBackupOption, HelpNamesItAndTheWindowsSwitch) {
  const std::string help = helpText("tarvo");
  EXPECT_NE(help.find("--backup FOLDER"), std::string::npos);
  EXPECT_NE(help.find("/BACKUP=FOLDER"), std::string::npos);
}

}  // namespace
}  // namespace tarvo::test
