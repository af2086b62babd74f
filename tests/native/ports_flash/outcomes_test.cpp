// How a flash ends: each result code with the step texts reported up to it,
// flash mode left on every path that entered it, and the chip untouched
// wherever the flash stopped before erasing.
#include <gtest/gtest.h>

#include <functional>

#include "flash_rig.h"
#include "ports/serial_chip_table.h"
#include "ports/serial_flash.h"

namespace tarvo::test {
namespace {

constexpr uint32_t K = 1024;
const std::vector<std::string> kSteps = {"Initial variable ...", "Clear unit attention ...",
                                         "Unlock low level flash ...", "Entering flash mode ...",
                                         "Checking flash type ...", "Updating ...", "Leaving flash mode ..."};
std::vector<std::string> steps(std::initializer_list<int> which) {
  std::vector<std::string> v;
  for (int i : which) v.push_back(kSteps[size_t(i)]);
  return v;
}

// An AT25F2048 that answers REMS (90h) with its codes, so that it is found.
const sim::FlashChip& at25fWithRems() {
  static const sim::FlashChip chip = [] {
    sim::FlashChip c = catalogueChip("AT25F2048");
    c.ids = {sim::IdReply{0x90, 3, 2, {0x1F, 0x63}, true, true}};
    return c;
  }();
  return chip;
}

struct OutcomeCase {
  const char* name;
  std::function<const sim::FlashChip&()> chip;
  RigOptions options;
  std::function<void(FlashRig&)> setup;
  uint32_t imageSize;
  int result;
  std::vector<std::string> texts;
  bool portsTouched;   // false: not one port access
  bool chipWritten;    // something was erased or programmed
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

const sim::FlashChip& mx4005() { return catalogueChip("MX25L4005"); }
void nothing(FlashRig&) {}

class Outcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcome, EndsWithItsCodeAndTexts) {
  const OutcomeCase& c = GetParam();
  FlashRig rig(c.chip(), c.options);
  c.setup(rig);
  EXPECT_EQ(rig.flash(testImage(c.imageSize)), c.result);
  EXPECT_EQ(rig.driver.result(), c.result);
  EXPECT_EQ(rig.texts, c.texts);
  EXPECT_EQ(rig.sys.ports().accesses() != 0, c.portsTouched);
  EXPECT_FALSE(rig.inFlashMode());
  bool written = false;
  for (const sim::FlashOpRecord& op : rig.chip.log()) written = written || op.kind != sim::FlashOpKind::StatusWrite;
  EXPECT_EQ(written, c.chipWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Outcome,
    ::testing::Values(
        OutcomeCase{"success", mx4005, {}, nothing, 4 * K, kSerialFlashOk, kSteps, true, true},
        OutcomeCase{"no drive selected", mx4005, {}, [](FlashRig& r) { r.driver.selected = -1; }, 4 * K,
                    kSerialNoDrive, {}, false, false},
        OutcomeCase{"selection beyond the drives", mx4005, {}, [](FlashRig& r) { r.driver.selected = 1; }, 4 * K,
                    kSerialNoDrive, {}, false, false},
        OutcomeCase{"record without a port", mx4005, {}, [](FlashRig& r) { r.driver.drives[0].ioBase = 0; }, 4 * K,
                    kSerialNoPort, steps({0}), false, false},
        OutcomeCase{"no image", mx4005, {}, nothing, 0, kSerialImageUnfit, steps({0}), false, false},
        OutcomeCase{"drive without flash mode", mx4005, {0x00}, nothing, 4 * K, kSerialNoFlashMode,
                    steps({0, 1, 2, 3}), true, false},
        OutcomeCase{"flash mode with the inert window 71h", mx4005, {0x71}, nothing, 4 * K, kSerialUnknownChip,
                    steps({0, 1, 2, 3, 4, 6}), true, false},
        OutcomeCase{"chip not in the table", []() -> const sim::FlashChip& { return catalogueChip("EN25P16"); }, {},
                    nothing, 4 * K, kSerialUnknownChip, steps({0, 1, 2, 3, 4, 6}), true, false},
        OutcomeCase{"image larger than the chip", mx4005, {}, nothing, 512 * K + 1, kSerialImageUnfit,
                    steps({0, 1, 2, 3, 4, 6}), true, false},
        OutcomeCase{"family without rules (AT25F)", at25fWithRems, {}, nothing, 4 * K, kSerialCannotErase,
                    steps({0, 1, 2, 3, 4, 5, 6}), true, false},
        OutcomeCase{"a byte that reads back differently", mx4005, {},
                    [](FlashRig& r) { r.chip.stickByte(0x180, 0x00); }, 4 * K, kSerialReadBack, kSteps, true, true}));

TEST(SerialFlash, WithoutCallbacksTheStepsRunUnreported) {
  FlashRig rig(catalogueChip("PM25LV010"));
  rig.driver.setMessageCallback(nullptr);
  rig.driver.setProgressCallback(nullptr);
  const std::vector<uint8_t> image = testImage(2 * K);
  EXPECT_EQ(rig.flash(image), kSerialFlashOk);
  EXPECT_TRUE(rig.texts.empty());
  EXPECT_TRUE(rig.progress.empty());
  EXPECT_EQ(rig.chip.at(2 * K - 1), image.back());
}

TEST(SerialFlash, TheDriveLeavesFlashModeOnItsNewFirmware) {
  FlashRig rig(catalogueChip("W25X40"));
  EXPECT_EQ(rig.flash(testImage(4 * K)), kSerialFlashOk);
  EXPECT_TRUE(rig.drive->restarting());
  EXPECT_EQ(rig.drive->flash()[0x123], rig.chip.at(0x123));
}

// An image that is not a whole number of blocks: its last block is programmed
// filled up with erased bytes and read back, and the progress ends at 100.
TEST(SerialFlash, ProgramsTheTailOfAnImageOfPartialBlocks) {
  FlashRig rig(catalogueChip("MX25L2005"));
  const std::vector<uint8_t> image = testImage(1000);
  ASSERT_EQ(rig.flash(image), kSerialFlashOk);
  EXPECT_EQ(rig.progress, (std::vector<int>{0, 25, 51, 76, 100}));
  const auto programs = rig.commandsWith(0x02);
  ASSERT_EQ(programs.size(), 4u);
  EXPECT_EQ(programs[3][3], 0x00);  // address 300h
  EXPECT_EQ(programs[3][2], 0x03);
  for (size_t i = 1000 - 768; i < 256; ++i) EXPECT_EQ(programs[3][4 + i], 0xFF);
  const std::vector<uint8_t> content = rig.chip.content();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), content.begin()));
  EXPECT_EQ(content[1000], 0xFF);
}

// Both window variants, on either channel and device: the chip is programmed
// and the read-back data stands in the window at the variant's offset.
struct VariantCase {
  uint8_t variant;
  RigOptions options;
  uint16_t windowOffset;
};
class WindowVariant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(WindowVariant, ProgramsThroughItsOwnRegisterOrderAndOffset) {
  const VariantCase& c = GetParam();
  FlashRig rig(catalogueChip("SST25VF040B"), c.options);
  const std::vector<uint8_t> image = testImage(3 * 256);
  ASSERT_EQ(rig.flash(image), kSerialFlashOk);
  EXPECT_EQ(rig.driver.flash.windowVariant, c.variant);
  EXPECT_EQ(rig.driver.flash.windowOffset, c.windowOffset);
  const std::vector<uint8_t> content = rig.chip.content();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), content.begin()));
  // The last block's fast read: a dummy byte, then the data from window byte 5.
  const std::vector<uint8_t>& window = rig.channel->windowMemory(c.options.position);
  EXPECT_TRUE(std::equal(image.end() - 256, image.end(), window.begin() + c.windowOffset + 5));
}

INSTANTIATE_TEST_SUITE_P(Variants, WindowVariant,
                         ::testing::Values(VariantCase{0x72, {0x72, 0x1F0, 0x3F6, 0}, 0x8800},
                                           VariantCase{0x73, {0x73, 0x1F0, 0x3F6, 0}, 0x0000},
                                           VariantCase{0x72, {0x72, 0x170, 0x376, 1}, 0x8800},
                                           VariantCase{0x73, {0x73, 0x170, 0x376, 1}, 0x0000}));

}  // namespace
}  // namespace tarvo::test

namespace tarvo::test {
namespace {

// The identification: write disable, then REMS, RES, the AT25F RDID and the
// JEDEC RDID, each first with three zero bytes after the opcode (reply read
// from window bytes 4 and 5), then alone (reply from bytes 1 and 3).
TEST(Identification, TriesEveryOpcodeInBothFormsBeforeGivingUp) {
  FlashRig rig(catalogueChip("EN25P16"));  // codes in no row
  ASSERT_EQ(rig.flash(testImage(256)), kSerialUnknownChip);
  std::vector<std::pair<uint8_t, size_t>> sent;
  for (const auto& c : rig.spi.commands) sent.emplace_back(c[0], c.size());
  const std::vector<std::pair<uint8_t, size_t>> expected = {
      {0x04, 1}, {0x90, 9}, {0xAB, 9}, {0x15, 9}, {0x9F, 9}, {0x90, 5}, {0xAB, 5}, {0x15, 5}, {0x9F, 5}};
  EXPECT_EQ(sent, expected);
}

TEST(Identification, StopsAtTheFirstAnswerInTheTable) {
  FlashRig rig(catalogueChip("M25P40"));  // no REMS; RES answers 12h
  ASSERT_EQ(rig.flash(std::vector<uint8_t>(512 * K + 1)), kSerialImageUnfit);
  ASSERT_EQ(rig.spi.commands.size(), 3u);
  EXPECT_EQ(rig.spi.commands[2][0], 0xAB);
  EXPECT_EQ(rig.driver.flash.chip, &SerialChipTable[13]);
  EXPECT_EQ(rig.driver.flash.flashSize, 512 * K);
}

}  // namespace
}  // namespace tarvo::test
