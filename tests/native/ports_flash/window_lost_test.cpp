// A drive that loses power in flash mode comes back in its normal mode and no
// longer answers window operations. The first window wait that runs out ends
// the flash with its own code: no later operation waits its 3 s again (a block
// is some 520 operations, 26 minutes of waits), nothing is saved as a backup,
// and a block read from the silent drive is never taken for the image.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "flash_rig.h"
#include "ports/flash_window.h"
#include "ports/serial_flash.h"
#include "update/flash_backup.h"

namespace tarvo::test {
namespace {

constexpr uint32_t K = 1024;

enum class When { AtUpdating, AtBackup, AfterFirstBlock, AfterLastBlock };

struct LostCase {
  const char* name;
  const char* chip;
  uint8_t variant;
  When when;
  bool backup;
};
void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class WindowLost : public ::testing::TestWithParam<LostCase> {};

TEST_P(WindowLost, EndsAtTheFirstWaitThatRunsOut) {
  const LostCase& c = GetParam();
  FlashRig rig(catalogueChip(c.chip), RigOptions{c.variant});
  double lostAt = -1;
  const auto cut = [&] {
    if (lostAt >= 0) return;
    lostAt = rig.clock->seconds();
    rig.drive->losePower();
    rig.chip.powerLoss();
  };
  rig.driver.setMessageCallback([&](const std::string& text) {
    rig.texts.push_back(text);
    if ((c.when == When::AtUpdating && text == serial_text::kUpdating) ||
        (c.when == When::AtBackup && text == serial_text::kBackup))
      cut();
  });
  rig.driver.setProgressCallback([&](int percent) {
    if ((c.when == When::AfterFirstBlock && percent > 0) || (c.when == When::AfterLastBlock && percent == 100))
      cut();
  });
  int saved = 0;
  if (c.backup) {
    rig.driver.setBackupSink([&](const FlashBackupData&) {
      ++saved;
      return BackupOutcome{true, {}};
    });
  }

  const int result = rig.flash(testImage(4 * K));
  const double took = rig.clock->seconds() - lostAt;

  ASSERT_GE(lostAt, 0) << "the power cut was never made";
  if (c.when == When::AfterLastBlock) {
    // Every block was read back before the cut: the flash is done, and only
    // leaving flash mode (no window wait) meets the silent drive.
    EXPECT_EQ(result, kSerialFlashOk);
  } else {
    EXPECT_EQ(result, kSerialNoAnswer);
    // One window wait of 3 s (the drive is silent for 2 s of it, then answers
    // in its normal mode), and nothing after it waits.
    EXPECT_GE(took, flash_mode::kWindowWaitSeconds);
    EXPECT_LE(took, flash_mode::kWindowWaitSeconds + 0.1);
  }
  if (c.backup) {
    EXPECT_EQ(saved, c.when == When::AtBackup ? 0 : 1);
  }
  EXPECT_EQ(rig.texts.back(), "Leaving flash mode ...");
}

INSTANTIATE_TEST_SUITE_P(
    PowerCut, WindowLost,
    ::testing::Values(LostCase{"before the chip erase", "MX25L4005", 0x73, When::AtUpdating, false},
                      LostCase{"before the sector erases", "SST25VF016B", 0x72, When::AtUpdating, false},
                      LostCase{"before the status clear", "W25P16", 0x73, When::AtUpdating, false},
                      LostCase{"during the backup read", "MX25L4005", 0x72, When::AtBackup, true},
                      LostCase{"after the first page program", "MX25L4005", 0x73, When::AfterFirstBlock, true},
                      LostCase{"after the first AAI block", "SST25LF040A/SST25VF040", 0x72, When::AfterFirstBlock, false},
                      LostCase{"after the last block", "MX25L4005", 0x73, When::AfterLastBlock, false}),
    [](const auto& row) {
      std::string n = row.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
}  // namespace tarvo::test
