#include "sim/flash/flash_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace tarvo::sim {
namespace {

TEST(FlashCatalogue, EveryEntryIsSelfConsistent) {
  std::set<std::pair<uint8_t, uint8_t>> codes;
  for (const FlashChip& c : flashCatalogue()) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_TRUE(codes.insert({c.maker, c.device}).second) << "codes used twice";
    ASSERT_GT(c.size, 0u);
    EXPECT_EQ(c.size & (c.size - 1), 0u) << "size is not a power of two";
    uint64_t covered = 0;
    for (const EraseRegion& r : c.sectors) covered += uint64_t(r.size) * r.count;
    EXPECT_EQ(covered, c.size) << "sector layout does not cover the array";
    EXPECT_FALSE(c.source.empty());
    EXPECT_EQ(c.generic, c.family == FlashFamily::SpiGeneric);
    if (c.kind == FlashKind::Serial) {
      bool answers = false;
      for (const IdReply& r : c.ids) answers |= r.count != 0;
      EXPECT_TRUE(answers) << "no identification opcode";
      EXPECT_TRUE(c.pageSize == 256 || (c.byteProgramOnly && c.aai != AaiMode::None));
      uint32_t previous = 0;
      for (unsigned v = 0; v < (1u << c.bpBits) && v < 8; ++v) {
        EXPECT_GE(c.protectedTop[v], previous) << "protection shrinks at BP=" << v;
        EXPECT_LE(c.protectedTop[v], c.size);
        previous = c.protectedTop[v];
      }
      if (c.bpBits > 0) {
        EXPECT_EQ(c.protectedTop[(1u << std::min<unsigned>(c.bpBits, 3)) - 1], c.size);
      }
      EXPECT_GT(c.programUs, 0u);
      EXPECT_GT(c.chipEraseUs, 0u);
    } else {
      EXPECT_NE(c.unlockMask, 0u);
      EXPECT_EQ(c.unlock1 & ~c.unlockMask, 0u);
      EXPECT_GT(c.programUs, 0u);
      if (c.kind == FlashKind::PageWrite) {
        EXPECT_GT(c.byteLoadWindowUs, 0u);
      } else {
        EXPECT_GT(c.sectorEraseUs, 0u);
      }
    }
  }
}

// The chips the flash paths are tested with must be in the catalogue with the
// codes and kinds of their datasheets.
TEST(FlashCatalogue, HoldsTheChipsTheTestsUse) {
  struct Case {
    uint8_t maker, device;
    FlashKind kind;
    uint32_t kib;
  };
  const Case cases[] = {
      {0xBF, 0xB6, FlashKind::ParallelSector, 256},  // SST39SF020A
      {0xBF, 0xD6, FlashKind::ParallelSector, 256},  // SST39VF020
      {0xBF, 0xD7, FlashKind::ParallelSector, 512},  // SST39VF040
      {0xBF, 0xD8, FlashKind::ParallelSector, 1024}, // SST39VF080
      {0xDA, 0x46, FlashKind::PageWrite, 512},       // W29C040
      {0xDA, 0x45, FlashKind::PageWrite, 256},       // W29C020
      {0x37, 0xB5, FlashKind::ParallelSector, 512},  // A29L004U
      {0xC2, 0x4F, FlashKind::ParallelSector, 512},  // MX29LV040
      {0xDA, 0xB5, FlashKind::ParallelSector, 256},  // W39L020
      {0x01, 0x37, FlashKind::ParallelSector, 1024}, // AM29LV008BB
      {0xBF, 0x44, FlashKind::Serial, 512},          // SST25LF040A
      {0xBF, 0x41, FlashKind::Serial, 2048},         // SST25VF016B
      {0xC2, 0x12, FlashKind::Serial, 512},          // MX25L4005
      {0xC2, 0x14, FlashKind::Serial, 2048},         // MX25L1605
      {0xEF, 0x12, FlashKind::Serial, 512},          // W25X40
      {0xEF, 0x14, FlashKind::Serial, 2048},         // W25P16
      {0x9D, 0x7E, FlashKind::Serial, 512},          // PM25LV040
      {0x20, 0x14, FlashKind::Serial, 2048},         // M25P16 (RES code)
      {0x01, 0x14, FlashKind::Serial, 2048},         // S25FL016A
      {0x1C, 0x14, FlashKind::Serial, 2048},         // EN25P16
      {0x1F, 0x63, FlashKind::Serial, 256},          // AT25F2048
  };
  for (const Case& k : cases) {
    const FlashChip* c = findFlashChip(k.maker, k.device);
    ASSERT_NE(c, nullptr) << std::hex << int(k.maker) << "/" << int(k.device);
    EXPECT_EQ(c->kind, k.kind) << c->name;
    EXPECT_EQ(c->size, k.kib * 1024) << c->name;
    EXPECT_FALSE(c->generic) << c->name;
  }
}

}  // namespace
}  // namespace tarvo::sim
