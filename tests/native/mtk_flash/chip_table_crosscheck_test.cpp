// MtkChipTable against the simulator's chip catalogue, which was written from
// datasheets independently: a row whose codes the catalogue knows must name a
// parallel chip of the row's size, and of the row's kind (a page-write chip
// exactly when the row says so, with the row's page size; otherwise a chip
// with an erase unit of the row's block size). Rows whose chips
// the catalogue does not model are listed; a chip added to the catalogue then
// shows here and is checked like the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "mtk/mtk_chip_table.h"
#include "sim/flash/flash_catalogue.h"

namespace tarvo::test {
namespace {

// Rows with codes no catalogue entry carries.
constexpr std::array kNotInCatalogue = {1,  4,  5,  6,  7,  8,  15, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                        30, 31, 32, 35, 38, 39, 40, 42, 43, 45, 46, 47, 48, 49, 50, 51, 55, 56,
                                        58, 59, 60, 61, 63, 64};

bool listedMissing(int row) {
  return std::find(kNotInCatalogue.begin(), kNotInCatalogue.end(), row) != kNotInCatalogue.end();
}

TEST(MtkChipTableCrossCheck, EveryRowTheCatalogueKnowsIsAParallelChipOfTheRowsKindAndSize) {
  std::vector<int> missing;
  for (int row = 0; row < kMtkUnknownChipRow; ++row) {
    const MtkChipRow& r = MtkChipTable[size_t(row)];
    SCOPED_TRACE(::testing::Message() << "row " << row << " " << r.name << " " << std::hex << int(r.maker) << "/"
                                      << int(r.device));
    const sim::FlashChip* chip = sim::findFlashChip(r.maker, r.device);
    if (!chip) {
      missing.push_back(row);
      continue;
    }
    EXPECT_FALSE(listedMissing(row)) << "the catalogue now has " << chip->name << ": take the row off the list";
    EXPECT_NE(chip->kind, sim::FlashKind::Serial) << chip->name;
    EXPECT_EQ(chip->size, r.size) << chip->name;
    const bool pageChip = chip->kind == sim::FlashKind::PageWrite;
    EXPECT_EQ(pageChip, r.kind == MtkChipKind::PageWrite) << chip->name;
    if (pageChip) {
      EXPECT_EQ(chip->pageSize, r.blockSize) << chip->name;
    } else {
      // The row's block is one of the chip's erase units.
      bool unit = chip->blockSize == r.blockSize;
      for (const sim::EraseRegion& e : chip->sectors) unit = unit || (e.size != 0 && e.size == r.blockSize);
      EXPECT_TRUE(unit) << chip->name << " has no erase unit of " << r.blockSize << " bytes";
    }
  }
  EXPECT_EQ(missing, std::vector<int>(kNotInCatalogue.begin(), kNotInCatalogue.end()));
}

TEST(MtkChipTableCrossCheck, LookupFindsTheFirstRowAndNeverTheUnknownRow) {
  struct Case {
    uint8_t maker, device;
    int row;
  };
  const Case cases[] = {
      {0x7F, 0xAF, 8},                  // also row 27: the earlier row wins
      {0xBF, 0xD8, 0},                  // first row
      {0xDA, 0xC8, 68},                 // last real row
      {0xFF, 0xFF, kMtkUnknownChipRow}, // the unknown row's own codes do not match it
      {0x12, 0x34, kMtkUnknownChipRow},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findMtkChip(c.maker, c.device), c.row) << std::hex << int(c.maker) << "/" << int(c.device);
  const MtkChipRow& r8 = MtkChipTable[8];
  EXPECT_EQ(r8.kind, MtkChipKind::EraseThenByte);
  EXPECT_EQ(r8.size, 512u * 1024);
}

}  // namespace
}  // namespace tarvo::test
