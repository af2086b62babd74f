// Each chip family's erase and program sequence, as the commands that reached
// datasheet models of real chips through the drive's flash window: the chip
// ends up holding the image (the rest erased), nothing was refused or
// ignored, and the drive has left flash mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "flash_rig.h"
#include "ports/serial_flash.h"

namespace tarvo::test {
namespace {

constexpr uint32_t K = 1024;
using Erases = std::vector<std::pair<uint8_t, uint32_t>>;

Erases every(uint8_t opcode, uint32_t step, uint32_t size) {
  Erases e;
  for (uint32_t a = 0; a < size; a += step) e.emplace_back(opcode, a);
  return e;
}
Erases whole(uint8_t opcode) { return {{opcode, 0}}; }
Erases bootWalk(uint32_t size) {
  Erases e;
  for (uint32_t a : {0x0u, 0x1000u, 0x2000u, 0x4000u, 0x8000u}) e.emplace_back(0xD8, a);
  for (uint32_t a = 0x10000; a < size; a += 0x10000) e.emplace_back(0xD8, a);
  return e;
}

struct FamilyCase {
  const char* chip;        // the catalogue's datasheet model
  uint8_t family;
  Erases erases;
  uint8_t programOpcode;   // 02h page program, AFh or ADh auto address increment
  size_t firstProgramBytes;  // bytes of the first program command of a block
  int refusedStatusWrites = 0;  // Macronix: the status write before the chip erase comes without WREN
};

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.chip; }

class FamilySequence : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(FamilySequence, ErasesProgramsAndVerifiesTheWholeImage) {
  const FamilyCase& c = GetParam();
  FlashRig rig(catalogueChip(c.chip));
  const std::vector<uint8_t> image = testImage(4 * K);

  ASSERT_EQ(rig.flash(image), kSerialFlashOk);
  EXPECT_EQ(rig.driver.flash.family, c.family);
  EXPECT_EQ(rig.erases(), c.erases);

  // Programming: every block with the family's command; read-back after it.
  const auto programs = rig.commandsWith(c.programOpcode);
  ASSERT_FALSE(programs.empty());
  EXPECT_EQ(programs[0].size(), c.firstProgramBytes);
  for (uint8_t other : {0x02, 0xAD, 0xAF}) {
    if (other == c.programOpcode) continue;
    EXPECT_TRUE(rig.commandsWith(other).empty()) << std::hex << int(other);
  }

  const std::vector<uint8_t> content = rig.chip.content();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), content.begin()));
  EXPECT_TRUE(std::all_of(content.begin() + long(image.size()), content.end(), [](uint8_t b) { return b == 0xFF; }));
  int refusedStatusWrites = 0;
  for (const sim::FlashOpRecord& op : rig.chip.log()) {
    if (op.outcome != sim::FlashOpOutcome::Refused) continue;
    EXPECT_EQ(op.kind, sim::FlashOpKind::StatusWrite) << "refused at " << std::hex << op.address;
    ++refusedStatusWrites;
  }
  EXPECT_EQ(refusedStatusWrites, c.refusedStatusWrites);
  EXPECT_EQ(rig.chip.ignoredCommands(), 0);
  EXPECT_FALSE(rig.chip.aaiActive());
  EXPECT_FALSE(rig.inFlashMode());
  EXPECT_EQ(rig.progress.back(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Chips, FamilySequence,
    ::testing::Values(
        // Family 1: chips that answer only RES (ABh) with one byte land on the
        // rows of that byte repeated; 64 KiB erases at every sector of the row.
        FamilyCase{"M25P40", 1, every(0xD8, 64 * K, 512 * K), 0x02, 260},
        FamilyCase{"W25X10", 1, every(0xD8, 32 * K, 128 * K), 0x02, 260},
        // Family 2, byte AAI (AFh) chips: chip erase 60h.
        FamilyCase{"SST25VF010A", 2, whole(0x60), 0xAF, 5},
        FamilyCase{"SST25LF040A/SST25VF040", 2, whole(0x60), 0xAF, 5},
        FamilyCase{"SST25LF080A", 2, whole(0x60), 0xAF, 5},
        // Family 2, word AAI (ADh, two bytes per command): the 512 KiB and
        // 1 MiB chips as the 2 MiB one.
        FamilyCase{"SST25VF040B", 2, whole(0x60), 0xAD, 6},
        FamilyCase{"SST25VF080B", 2, whole(0x60), 0xAD, 6},
        FamilyCase{"SST25VF016B", 2, every(0xD8, 64 * K, 2048 * K), 0xAD, 6},
        // Family 6 and 8: chip erase C7h, or the boot-block walk on 2 MiB.
        FamilyCase{"W25P16", 6, bootWalk(2048 * K), 0x02, 260},
        FamilyCase{"generic EF/52", 6, whole(0xC7), 0x02, 260},
        FamilyCase{"PM25LV010", 8, whole(0xC7), 0x02, 260},
        FamilyCase{"PM25LV040", 8, whole(0xC7), 0x02, 260},
        // Family 7: 64 KiB erases on the 2 MiB chip.
        FamilyCase{"S25FL016A", 7, every(0xD8, 64 * K, 2048 * K), 0x02, 260},
        // Family 9: chip erase C7h (taking 1.5 to 7 s), 20h per 64 KiB on 2 MiB.
        FamilyCase{"MX25L2005", 9, whole(0xC7), 0x02, 260, 1},
        FamilyCase{"MX25L4005", 9, whole(0xC7), 0x02, 260, 1},
        FamilyCase{"MX25L8005", 9, whole(0xC7), 0x02, 260, 1},
        FamilyCase{"MX25L1605", 9, every(0x20, 64 * K, 2048 * K), 0x02, 260}));

}  // namespace
}  // namespace tarvo::test
