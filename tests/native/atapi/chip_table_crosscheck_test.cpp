// The program's flash chip table against the simulator's chip catalogue, which
// was written from datasheets independently: every row's chip must be known to
// the catalogue, and where a profile names the kind and size of flash it
// programs, the chip behind each of its rows must be of that kind and size. A
// wrong code in either table shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "atapi/flash_chip_table.h"
#include "sim/flash/flash_catalogue.h"

namespace tarvo::test {
namespace {

enum class Named { None, Parallel, Serial };

struct ProfileFlash {
  Named kind;
  int megabits;
};

// What each of the 42 profiles says it programs (none: the profile names no chip).
constexpr ProfileFlash kProfileFlash[kFlashProfiles] = {
    {Named::None, 0},      {Named::None, 0},      {Named::Parallel, 2},  {Named::Parallel, 2},
    {Named::Parallel, 4},  {Named::Parallel, 2},  {Named::Parallel, 2},  {Named::Parallel, 2},
    {Named::Parallel, 2},  {Named::Parallel, 4},  {Named::Parallel, 4},  {Named::Parallel, 4},
    {Named::Parallel, 4},  {Named::Parallel, 4},  {Named::Parallel, 4},  {Named::Parallel, 4},
    {Named::Parallel, 4},  {Named::Parallel, 4},  {Named::Parallel, 4},  {Named::None, 0},
    {Named::Serial, 4},    {Named::Serial, 1},    {Named::Serial, 4},    {Named::Serial, 4},
    {Named::Serial, 4},    {Named::Serial, 1},    {Named::Parallel, 8},  {Named::Parallel, 8},
    {Named::Parallel, 8},  {Named::Parallel, 8},  {Named::Parallel, 8},  {Named::Parallel, 8},
    {Named::Parallel, 8},  {Named::Parallel, 8},  {Named::Serial, 8},    {Named::Serial, 8},
    {Named::Serial, 16},   {Named::Serial, 16},   {Named::Serial, 16},   {Named::Serial, 16},
    {Named::Serial, 16},   {Named::Serial, 16},
};

// The chips that identify with these two bytes: by their own maker and device
// codes, or by the maker byte of one of their identification replies with its
// second or third byte (a serial chip's 9Fh reply is maker, memory type,
// capacity: C2 20 stands for the whole MX25L family, 20 15 for M25P16 by its
// capacity byte), so one pair may stand for several chips.
std::vector<const sim::FlashChip*> chipsIdentifiedAs(uint8_t maker, uint8_t device) {
  std::vector<const sim::FlashChip*> found;
  for (const sim::FlashChip& c : sim::flashCatalogue()) {
    bool match = c.maker == maker && c.device == device;
    for (const sim::IdReply& id : c.ids)
      match = match || (id.opcode != 0 && id.bytes[0] == maker &&
                        ((id.count >= 2 && id.bytes[1] == device) || (id.count >= 3 && id.bytes[2] == device)));
    if (match) found.push_back(&c);
  }
  return found;
}

TEST(ChipTableCrossCheck, EveryRowIsAChipTheCatalogueKnowsOfTheNamedKindAndSize) {
  for (int row = 0; row < kFlashChipRows; ++row) {
    const auto& r = FlashChipTable[size_t(row)];
    SCOPED_TRACE(::testing::Message() << "row " << row << " chip " << std::hex << int(r.maker) << "/" << int(r.device));
    const auto chips = chipsIdentifiedAs(r.maker, r.device);
    ASSERT_FALSE(chips.empty());
    const ProfileFlash named = kProfileFlash[FlashChipTable[size_t(row)].profile];
    if (named.kind == Named::None) continue;
    const bool fits = std::any_of(chips.begin(), chips.end(), [&](const sim::FlashChip* c) {
      return (c->kind == sim::FlashKind::Serial) == (named.kind == Named::Serial) &&
             c->size == uint32_t(named.megabits) * 128 * 1024;
    });
    EXPECT_TRUE(fits) << "no chip with these codes is " << named.megabits << " Mbit "
                      << (named.kind == Named::Serial ? "serial" : "parallel") << "; first: " << chips[0]->name;
  }
}

}  // namespace
}  // namespace tarvo::test
