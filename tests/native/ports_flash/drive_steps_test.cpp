// The drive steps around the chip: unit attention cleared with TEST UNIT
// READY for at most 2 s, the unlock, and flash mode entered within 30 tries.
#include <gtest/gtest.h>

#include "flash_rig.h"
#include "ports/serial_flash.h"

namespace tarvo::test {
namespace {

// The drive's commands other than the REQUEST SENSE after each error.
std::vector<sim::CommandRecord> commands(const sim::OpticalDrive& drive) {
  std::vector<sim::CommandRecord> v;
  for (const sim::CommandRecord& r : drive.log())
    if (r.opcode() != 0x03) v.push_back(r);
  return v;
}

TEST(DriveSteps, UnitAttentionIsClearedBeforeTheUnlock) {
  FlashRig rig(catalogueChip("MX25L2005"));
  rig.drive->busReset();  // 06/29 to the next command
  ASSERT_EQ(rig.flash(testImage(256)), kSerialFlashOk);
  const auto log = commands(*rig.drive);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].opcode(), 0x00);
  EXPECT_EQ(log[0].key, 0x06);
  EXPECT_EQ(log[1].opcode(), 0x00);  // asked again: no disc, 02/3A ends it
  EXPECT_EQ(log[1].asc, 0x3A);
  EXPECT_NEAR(log[1].atSeconds - log[0].atSeconds, 0.3, 0.01);
  EXPECT_EQ(log[2].opcode(), 0xDF);
}

TEST(DriveSteps, ADriveStillBecomingReadyIsAskedForTwoSecondsThenTheFlashGoesOn) {
  FlashRig rig(catalogueChip("MX25L2005"));
  rig.drive->insertDisc();  // unit attention, then 02/04 for 3 s of spin-up
  EXPECT_EQ(rig.flash(testImage(256)), kSerialFlashOk);
  const auto log = commands(*rig.drive);
  ASSERT_EQ(log.size(), 9u);  // TEST UNIT READY at 0, 0.3 .. 2.1 s, then the unlock
  for (size_t i = 1; i < 8; ++i) {
    EXPECT_EQ(log[i].opcode(), 0x00);
    EXPECT_EQ(log[i].asc, 0x04);
  }
  EXPECT_GT(log[7].atSeconds - log[0].atSeconds, 2.0);
  EXPECT_EQ(log[8].opcode(), 0xDF);
  EXPECT_LT(log[8].atSeconds - log[7].atSeconds, 0.01);
}

TEST(DriveSteps, FlashModeIsTriedThirtyTimesFiftyMillisecondsApart) {
  FlashRig rig(catalogueChip("MX25L2005"), RigOptions{0x00});
  const uint64_t commandWrites = rig.channel->writes(7);
  const double start = rig.clock->seconds();
  EXPECT_EQ(rig.flash(testImage(256)), kSerialNoFlashMode);
  const double took = rig.clock->seconds() - start;
  EXPECT_GE(took, 0.2 + 30 * 0.05);
  EXPECT_LT(took, 0.2 + 30 * 0.05 + 0.05);
  // One command register write per packet command, then the 30 entry commands.
  EXPECT_EQ(rig.channel->writes(7) - commandWrites, rig.drive->log().size() + 30u);
}

}  // namespace
}  // namespace tarvo::test
