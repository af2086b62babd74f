// The window's failure message for a drive whose backup failed: it names the
// backup failure and says nothing was written, in the package's language,
// followed by the drive's own account (which the end of the run then does not
// repeat). The drive's flash is unchanged and the exit code is that of any
// failed update.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../update/update_fixture.h"
#include "app/update_texts.h"
#include "backup_fixture.h"
#include "sim/drive/drive_faults.h"

namespace tarvo::test {
namespace {

struct FailedRun {
  std::string message;  // the failure box's text
  int exitCode = -1;
  bool flashUnchanged = false;
  size_t writes = 0;
  std::vector<std::string> failuresLeft;  // for the end of the run
};

// One update of drive D in the window; `backup` sets a folder, `faultOpcode`
// fails every such command from the `skip`-th on.
FailedRun failedUpdate(char language, bool backup, uint8_t faultOpcode, uint32_t skip) {
  std::optional<MemoryBackups> backups;
  if (backup) backups.emplace();
  UpdateRig rig;
  rig.setOptions({{2, language}, {11, '1'}});
  rig.start();
  sim::OpticalDrive& d = *rig.simDrives[0];
  d.flash() = sim::firmwareImage(uint32_t(d.flash().size()), "KORVANEX", "DVD RW DRIVE", "1.00");
  const std::vector<uint8_t> before = d.flash();
  sim::FaultRule fault;
  fault.opcode = faultOpcode;
  fault.skip = skip;
  fault.times = 0;
  d.addFault(fault);
  rig.updateEntry(0);
  FailedRun run;
  if (const ui::FormView* box = rig.lastBox(); box && box->control("Message")) run.message = box->control("Message")->text;
  run.exitCode = rig.main->exitCode;
  run.flashUnchanged = d.flash() == before;
  run.writes = rig.writes(0);
  run.failuresLeft = backupFailures();
  return run;
}

TEST(BackupMessage, TheFailureMessageNamesTheBackupInEachLanguage) {
  // Without a backup, a download that fails: the message and exit code the
  // backup failure is held against.
  const FailedRun plain = failedUpdate('0', false, 0x3B, 0);
  ASSERT_EQ(plain.message, texts::updateFailed(0));

  const std::string account =
      "Firmware backup of KORVANEX DVD RW DRIVE 1.00 (1-0-0-0) failed: the flash read stopped at 0x1F400 of "
      "0x40000. Nothing was written to this drive.";
  for (const char language : {'0', '1', '2'}) {
    SCOPED_TRACE(language);
    const int32_t lang = language - '0';
    // The 1001st flash-block read and every later one fail: the backup stops
    // half way through the 256 KiB chip.
    const FailedRun run = failedUpdate(language, true, 0xDF, 1000);
    EXPECT_EQ(run.message,
              std::string(texts::updateFailed(lang)) + "\n" + texts::backupFailed(lang) + "\n" + account);
    EXPECT_TRUE(run.flashUnchanged);
    EXPECT_EQ(run.writes, 0u);
    EXPECT_EQ(run.exitCode, plain.exitCode);
    EXPECT_TRUE(run.failuresLeft.empty());  // told once, in the batch's message
  }
}

}  // namespace
}  // namespace tarvo::test
