// A chip that stays busy past the longest time its datasheet allows for the
// operation waited on: the flash fails with its own code instead of hanging,
// and goes no further (no erase after a status write that never ends, no
// program after an erase that never ends). Operations within that time are
// waited for, however much longer than 3 s they take.
#include <gtest/gtest.h>

#include <functional>

#include "flash_rig.h"
#include "ports/serial_flash.h"

namespace tarvo::test {
namespace {

constexpr uint32_t K = 1024;

struct BusyCase {
  const char* name;
  const char* chip;
  std::function<void(sim::FlashChip&)> slow;
  int result;
  size_t erases;         // erase commands sent
  double minSeconds;     // the flash took at least this long (virtual)
  double maxSeconds;
};
void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class ChipBusy : public ::testing::TestWithParam<BusyCase> {};

TEST_P(ChipBusy, WaitsAsLongAsTheDatasheetAllowsAndNoLonger) {
  const BusyCase& c = GetParam();
  sim::FlashChip entry = catalogueChip(c.chip);
  c.slow(entry);
  FlashRig rig(entry);
  const double start = rig.clock->seconds();
  EXPECT_EQ(rig.flash(testImage(4 * K)), c.result);
  const double took = rig.clock->seconds() - start;
  EXPECT_EQ(rig.erases().size(), c.erases);
  EXPECT_GE(took, c.minSeconds);
  EXPECT_LE(took, c.maxSeconds);
  EXPECT_FALSE(rig.inFlashMode());
  EXPECT_EQ(rig.texts.back(), "Leaving flash mode ...");
  if (c.result != kSerialFlashOk) {
    EXPECT_TRUE(rig.commandsWith(0x02).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, ChipBusy,
    ::testing::Values(
        // Chip erase: 30 s allowed (20 s maximum and a margin).
        BusyCase{"chip erase of 12 s completes", "MX25L4005", [](sim::FlashChip& c) { c.chipEraseUs = 12'000'000; },
                 kSerialFlashOk, 1, 12.0, 14.0},
        BusyCase{"chip erase that never ends", "MX25L4005", [](sim::FlashChip& c) { c.chipEraseUs = 600'000'000; },
                 kSerialChipBusy, 1, 30.0, 32.0},
        // Sector erase: 4.5 s allowed (3 s maximum and a margin); the first
        // sector is the last erase sent.
        BusyCase{"sector erase of 4 s completes", "S25FL016A", [](sim::FlashChip& c) { c.sectorEraseUs = 4'000'000; },
                 kSerialFlashOk, 32, 128.0, 140.0},
        BusyCase{"sector erase that never ends", "S25FL016A", [](sim::FlashChip& c) { c.sectorEraseUs = 600'000'000; },
                 kSerialChipBusy, 1, 4.5, 6.0},
        // Family 6: the status write before the erase, 150 ms allowed.
        BusyCase{"status write that never ends", "W25P16", [](sim::FlashChip& c) { c.statusWriteUs = 600'000'000; },
                 kSerialChipBusy, 0, 0.15, 2.5}));

}  // namespace
}  // namespace tarvo::test
