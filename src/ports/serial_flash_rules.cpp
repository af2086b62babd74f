#include "ports/serial_flash_rules.h"

#include <array>

namespace tarvo {

namespace {
using enum SectorWalk;
using enum ProgramKind;
using U = Unprotect;
using L = ChipEraseLead;

// Makers: 20h ST and every maker not listed (1), BFh SST (2), 1Fh Atmel (3),
// EFh Winbond (6), 01h Spansion (7), 9Dh PMC (8), C2h Macronix (9).
struct MakerFamily {
  uint8_t maker;
  uint8_t family;
};
constexpr std::array<MakerFamily, 6> kMakers = {{
    {0xBF, 2}, {0x1F, 3}, {0xEF, 6}, {0x01, 7}, {0x9D, 8}, {0xC2, 9},
}};

constexpr std::array<SerialFamilyRule, 7> kRules = {{
    {1, "JEDEC page program", true, U::WriteEnable, true, EverySector, spi::kBlockErase, L::None, false, 0,
     PageProgram, spi::kRead},
    {2, "SST auto address increment", true, U::EnableWriteStatus, false, EverySector, spi::kBlockErase,
     L::EnableWriteStatus, true, spi::kChipErase60, ByteSequence, spi::kFastRead},
    {3, "Atmel AT25F", false, U::None, false, EverySector, 0, L::None, false, 0, PageProgram, spi::kRead},
    {6, "Winbond", true, U::ClearStatus, false, BootBlocks, spi::kBlockErase, L::None, false, spi::kChipEraseC7,
     PageProgram, spi::kRead},
    {7, "Spansion", true, U::None, false, EverySector, spi::kBlockErase, L::None, true, spi::kChipEraseC7,
     PageProgram, spi::kRead},
    {8, "PMC", true, U::ClearStatus, false, BootBlocks, spi::kBlockErase, L::None, false, spi::kChipEraseC7,
     PageProgram, spi::kRead},
    {9, "Macronix", true, U::WriteEnable, false, EverySector, spi::kSector4K, L::RepeatCommand, true,
     spi::kChipEraseC7, PageProgram, spi::kRead},
}};

// SST25VF040B and SST25VF080B: ADh with two data bytes, no AFh.
struct ChipCode {
  uint8_t maker;
  uint8_t device;
};
constexpr std::array<ChipCode, 2> kWordAaiChips = {{{0xBF, 0x8D}, {0xBF, 0x8E}}};
}  // namespace

const SerialFamilyRule* SerialFamilyRuleFor(uint8_t family) {
  for (const SerialFamilyRule& r : kRules)
    if (r.family == family) return &r;
  return nullptr;
}

const SerialFamilyRule& SerialFamilyOf(uint8_t maker) {
  uint8_t family = 1;
  for (const MakerFamily& m : kMakers)
    if (m.maker == maker) family = m.family;
  return *SerialFamilyRuleFor(family);
}

bool UsesWordAai(uint8_t maker, uint8_t device, uint32_t flashSize) {
  if (flashSize == kLargeFlash) return true;
  for (const ChipCode& c : kWordAaiChips)
    if (c.maker == maker && c.device == device) return true;
  return false;
}

}  // namespace tarvo
