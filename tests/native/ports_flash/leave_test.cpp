// Leaving flash mode when the leave command goes astray: it is sent again,
// 50 ms apart, until the drive answers in its normal mode, at most 30 times.
// The flash's own result stays what the chip shows.
#include <gtest/gtest.h>

#include "flash_rig.h"
#include "ports/serial_flash.h"

namespace tarvo::test {
namespace {

constexpr uint32_t K = 1024;
constexpr int kCommandRegister = 7;

struct LeaveCase {
  const char* name;
  uint32_t lost;        // leave commands lost (0: every one)
  bool inFlashMode;     // at the end
  uint64_t leaveWrites; // command register writes beyond the clean run's
  double maxExtraSeconds;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class Leave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(Leave, SentAgainUntilTheDriveLeaves) {
  const LeaveCase& c = GetParam();
  const std::vector<uint8_t> image = testImage(1 * K);
  // The clean flash: its command register writes end with the one leave.
  uint64_t cleanWrites = 0;
  double cleanSeconds = 0;
  {
    FlashRig rig(catalogueChip("MX25L4005"));
    ASSERT_EQ(rig.flash(image), kSerialFlashOk);
    ASSERT_FALSE(rig.inFlashMode());
    cleanWrites = rig.channel->writes(kCommandRegister);
    cleanSeconds = rig.clock->seconds();
  }
  FlashRig rig(catalogueChip("MX25L4005"));
  rig.channel->addFault(sim::RegisterFault{kCommandRegister, false, cleanWrites - 1, c.lost, 0});
  EXPECT_EQ(rig.flash(image), kSerialFlashOk);
  EXPECT_EQ(rig.inFlashMode(), c.inFlashMode);
  EXPECT_EQ(rig.channel->writes(kCommandRegister), cleanWrites + c.leaveWrites);
  EXPECT_LE(rig.clock->seconds() - cleanSeconds, c.maxExtraSeconds);
  EXPECT_EQ(rig.texts.back(), "Leaving flash mode ...");
}

INSTANTIATE_TEST_SUITE_P(
    LostWrites, Leave,
    ::testing::Values(LeaveCase{"lost once", 1, false, 1, 0.06}, LeaveCase{"lost twice", 2, false, 2, 0.11},
                      LeaveCase{"lost every time", 0, true, 29, 30 * 0.05 + 0.01}),
    [](const auto& row) {
      std::string n = row.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

}  // namespace
}  // namespace tarvo::test
