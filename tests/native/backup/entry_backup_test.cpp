// The backup switch at the program's entry: a folder that cannot be written
// is refused with a stop box before any drive is looked at; a backup that
// failed during the run is told once the run ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../startup/startup_fixture.h"
#include "main/entry.h"
#include "ui/message_dialog.h"
#include "update/flash_backup.h"

namespace tarvo::test {
namespace {

namespace fs = std::filesystem;

TEST(EntryBackup, FolderThatCannotBeWrittenIsRefusedBeforeAnyDrive) {
  const fs::path file = fs::temp_directory_path() / ("tarvo-entry-backup-" + std::to_string(getpid()));
  std::ofstream(file.string()) << "x";
  Rig rig;
  int hostsMade = 0;
  rig.tk.answer(ui::UserAction::act([](ui::Form& box) { box.close(); }));
  const int exitCode = tarvoMain(StartupEnvironment{{"/BACKUP=" + (file / "sub").string()},
                                                    rig.writer().bytes(),
                                                    [&](const AtapiPlatform&) -> std::unique_ptr<ScsiHost> {
                                                      ++hostsMade;
                                                      return nullptr;
                                                    },
                                                    readFileFromDisk,
                                                    {},
                                                    {},
                                                    {},
                                                    {},
                                                    {}});
  fs::remove(file);
  EXPECT_EQ(exitCode, kExitBackupFolderRefused);
  EXPECT_EQ(hostsMade, 0);
  const std::vector<ui::FormView> dialogs = rig.dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  ASSERT_NE(dialogs[0].control("Message"), nullptr);
  EXPECT_EQ(dialogs[0].control("Message")->text.rfind("Backup folder " + (file / "sub").string() + " cannot be created", 0),
            0u)
      << dialogs[0].control("Message")->text;
  EXPECT_FALSE(backupRequested());
}

TEST(EntryBackup, FailedBackupIsToldWhenTheRunEnds) {
  const fs::path folder = fs::temp_directory_path() / ("tarvo-entry-backup-ok-" + std::to_string(getpid()));
  Rig rig;
  bool requestedDuringRun = false;
  bool updateFailed = false;
  // The run: the window is made and closed at once; a backup failed meanwhile.
  const int exitCode = tarvoMain(
      StartupEnvironment{{"/backup=" + folder.string()}, rig.writer().bytes(), {}, readFileFromDisk, {}, {}, {}, {},
                         {}},
      updateFailed, [&](TTarvoMain& window) {
        requestedDuringRun = backupRequested() && flashBackupSettings().folder == folder.string();
        recordBackupFailure("Firmware backup of X failed: test. Nothing was written to this drive.");
        window.close();
      });
  const bool created = fs::is_directory(folder);
  fs::remove_all(folder);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(created);
  EXPECT_TRUE(requestedDuringRun);
  EXPECT_FALSE(backupRequested());
  const std::vector<ui::FormView> dialogs = rig.dialogs();
  ASSERT_FALSE(dialogs.empty());
  ASSERT_NE(dialogs.back().control("Message"), nullptr);
  EXPECT_EQ(dialogs.back().control("Message")->text,
            "Firmware backup of X failed: test. Nothing was written to this drive.");
  EXPECT_TRUE(backupFailures().empty());
}

}  // namespace
}  // namespace tarvo::test
