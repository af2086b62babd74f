// The command log itself and the switches that ask for it: line layout,
// masking, flushing as it goes, refusals of a file that cannot be created,
// and the switches read from the program's and the terminal's command lines.
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "app/command_line.h"
#include "app/diagnostic_run.h"
#include "atapi/logging_scsi_host.h"
#include "log_file.h"
#include "os/command_log.h"
#include "os/virtual_clock.h"

namespace tarvo::test {
namespace {

// An environment on a package of its own (all zero).
struct Environment {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(pkg::kPackageSize, 0);
  StartupEnvironment env{{}, std::span<uint8_t, pkg::kPackageSize>(bytes.data(), pkg::kPackageSize), {}, readFileFromDisk, {}, {}, {}, {}, {}};
};

TEST(CommandLogLine, FieldsOfEachOutcome) {
  struct Case {
    CommandLogLine line;
    const char* text;
  };
  const Case cases[] = {
      {{"atapi", "D:", "120000006000", 4, "in", 96, LoggedOutcome::Good, uint8_t(0), std::nullopt, 0.0002},
       "atapi D: 120000006000 in 96 good 00 - 0.000200"},
      {{"atapi", "D:", "00", 0, "none", 0, LoggedOutcome::Sense, uint8_t(2), std::array<uint8_t, 3>{2, 0x3A, 0}, 0.1},
       "atapi D: 00 none 0 sense 02 02/3A/00 0.100000"},
      {{"mtk", "\\\\.\\MtkSys", "", 0, "out", 140, LoggedOutcome::OsError, std::nullopt, std::nullopt, 0},
       "mtk \\\\.\\MtkSys - out 140 os-error - - 0.000000"},
      {{"port", "1F0h/0", "spi:02001000", 6, "out", 260, LoggedOutcome::Timeout, std::nullopt, std::nullopt, 3},
       "port 1F0h/0 spi:02001000 out 260 timeout - - 3.000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLog::format(c.line), c.text);
}

TEST(CommandLogLine, OnlyTheAccessCodeOfTheDownloadModeEntryIsMasked) {
  struct Case {
    std::array<uint8_t, 12> cdb;
    const char* shown;
  };
  const Case cases[] = {
      {{0xF0, 0x00, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', '1', 0xAA}, "F000xxxxxxxxxxxxxxxxxxAA"},
      {{0xFA, 0x12, 0x34, 0x56, 0x78, 0x00, 0x01, 0x12, 0x34, 0x56, 0x78, 0xAA}, "FA12345678000112345678AA"},
      {{0x3B, 0x05, 0x01, 0x00, 0x10, 0x00, 0x00, 0x10, 0x00, 0x00, 0, 0}, "3B0501001000001000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(loggedCdb(c.cdb.data()), c.shown);
}

TEST(CommandLogFile, EveryLineIsInTheFileAsSoonAsItIsWrittenAndRunsFold) {
  ScopedVirtualClock clock;
  TempFolder folder;
  const std::string file = folder.file("run.log");
  std::string error;
  auto log = CommandLog::create(file, error);
  ASSERT_TRUE(log) << error;
  CommandLogLine unitReady{"atapi", "D:", "000000000000000000000000", 4, "none", 0, LoggedOutcome::Good, uint8_t(0),
                           std::nullopt, 0};
  log->write(unitReady);
  clock->advanceMs(1500);
  // Three block reads that differ only in their offset: one run.
  CommandLogLine read{"atapi", "D:", "", 4, "in", 128, LoggedOutcome::Good, uint8_t(0), std::nullopt, 0.25};
  for (const char* cdb : {"DF8300FF0000000000000000", "DF8300FF0000800000000000", "DF8300FF0001000000000000"}) {
    read.command = cdb;
    log->write(read);
  }
  // Read while the log is still open: nothing waits in a buffer but the
  // count of the run, which is written when the run ends.
  auto lines = logLines(readText(file));
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& f : lines) ASSERT_EQ(f.size(), kFieldCount);
  EXPECT_DOUBLE_EQ(std::stod(lines[1][kTime]) - std::stod(lines[0][kTime]), 1.5);
  EXPECT_EQ(lines[0][kThread], "T1");
  EXPECT_EQ(lines[1][kCommand], "DF8300FF0000000000000000");
  // A command of another kind ends the run.
  log->write(unitReady);
  lines = logLines(readText(file));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], (std::vector<std::string>{lines[2][0], "T1", "repeated", "2", "last", "DF8300FF0001000000000000",
                                                "00", "0.500000"}));
  EXPECT_EQ(log->lines(), 5u);
  EXPECT_EQ(loggedCommands(readText(file)).size(), 5u);
}

TEST(CommandLogFile, AFileThatCannotBeCreatedIsRefusedWithItsName) {
  TempFolder folder;
  const std::string cases[] = {folder.file("no-such-folder/run.log"), folder.file(""), ""};
  for (const std::string& file : cases) {
    std::string error;
    EXPECT_EQ(CommandLog::create(file, error), nullptr) << file;
    EXPECT_NE(error.find("The command log file \"" + file + "\" cannot be created"), std::string::npos) << error;
  }
}

TEST(DiagnosticSwitches, ReadFromTheProgramsArguments) {
  struct Case {
    std::vector<std::string> args;
    bool log;
    std::string file;
    bool check;
  };
  const Case cases[] = {
      {{}, false, "", false},
      {{"/LOG=C:\\run.log"}, true, "C:\\run.log", false},
      {{"/log=Run.Log", "/check"}, true, "Run.Log", true},
      {{"/CHECK", "/S"}, false, "", true},
      {{"/LOG="}, true, "", false},
      {{"/LOGFILE", "/CHECKS"}, false, "", false},
      // The wizard's two arguments are never switches.
      {{"/QVCHECK", "/CHECK", "/LOG=x"}, false, "", false},
  };
  for (const Case& c : cases) {
    const DiagnosticSwitches s = diagnosticSwitches(c.args);
    EXPECT_EQ(s.log, c.log) << c.args.size();
    EXPECT_EQ(s.logFile, c.file);
    EXPECT_EQ(s.check, c.check);
  }
}

TEST(DiagnosticSwitches, AreNotTakenForImageFiles) {
  std::vector<uint8_t> bytes(pkg::kPackageSize, 0);
  PackageWriter package(PackageWriter::Bytes(bytes.data(), pkg::kPackageSize));
  uint16_t imageCount = 0;
  uint8_t plain = 0;
  int reads = 0;
  const CommandLine cl = readCommandLine({"/LOG=run.log", "/CHECK"}, package, imageCount, plain,
                                         [&reads](const std::string&, uint64_t) {
                                           ++reads;
                                           return FileRead{};
                                         });
  EXPECT_EQ(reads, 0);
  EXPECT_FALSE(cl.terminationRequested);
  EXPECT_TRUE(cl.diagnostics.log);
  EXPECT_TRUE(cl.diagnostics.check);
}

TEST(DiagnosticRun, ALogThatCannotBeCreatedLeavesTheEnvironmentAlone) {
  TempFolder folder;
  int hostsMade = 0;
  Environment e;
  StartupEnvironment& env = e.env;
  env.args = {"/LOG=" + folder.file("missing/run.log")};
  env.scsiHostFactory = [&hostsMade](const AtapiPlatform&) -> std::unique_ptr<ScsiHost> {
    ++hostsMade;
    return nullptr;
  };
  DiagnosticRun run;
  std::string error;
  EXPECT_FALSE(run.start(env, error));
  EXPECT_NE(error.find("cannot be created"), std::string::npos);
  EXPECT_EQ(activeCommandLog(), nullptr);
  EXPECT_FALSE(env.updateHook);
  env.scsiHostFactory(AtapiPlatform{});
  EXPECT_EQ(hostsMade, 1);
}

TEST(DiagnosticRun, WithoutSwitchesNothingIsWrapped) {
  Environment e;
  StartupEnvironment& env = e.env;
  env.args = {"/S"};
  DiagnosticRun run;
  std::string error;
  EXPECT_TRUE(run.start(env, error));
  EXPECT_EQ(activeCommandLog(), nullptr);
  EXPECT_FALSE(env.scsiHostFactory);
  EXPECT_FALSE(env.updateHook);
  EXPECT_FALSE(run.checking());
}

}  // namespace
}  // namespace tarvo::test
