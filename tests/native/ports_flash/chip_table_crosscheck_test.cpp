// SerialChipTable and the family rules against the simulator's chip
// catalogue, which was written from datasheets independently. Each serial
// chip the catalogue models is identified through the drive's window exactly
// as a flash does it; the row it lands on must give the chip's size, and the
// family's erase and program commands must be ones the chip has. Where a chip
// is not identified, or lands on a row that does not fit it, that is listed
// here with the reason (a disagreement between the table and the datasheets,
// left as it is on both sides).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "flash_rig.h"
#include "ports/serial_chip_table.h"
#include "ports/serial_flash.h"
#include "ports/serial_flash_rules.h"

namespace tarvo::test {
namespace {

// Where the table and the datasheets disagree: the chip is not identified,
// or the rules for the row it lands on do not fit it.
const std::map<std::string, std::string> kDisagreements = {
    {"M25P16", "answers only ABh (14h) and 9Fh (20 20 15); neither 14/14 nor 20/15 is a row"},
    {"EN25P16", "1C/14 (90h), 14/14 (ABh) and 1C/15 (9Fh) are no rows"},
    {"SST25VF512A", "BF/48 is no row"},
    // The AT25F RDID (15h) answers maker and device in the two bytes after the
    // opcode; the first form reads them after three more bytes, the second
    // form reads the device one byte too late. The family cannot be flashed
    // anyway: these chips end with code 4 instead of 5, untouched either way.
    {"AT25F1024", "15h reply 1F 60 in windows 1 and 2; read as 1F/FF"},
    {"AT25F2048", "15h reply 1F 63 in windows 1 and 2; read as 1F/FF"},
    {"AT25F4096", "15h reply 1F 64 in windows 1 and 2; read as 1F/FF"},
    {"generic 00/FF", "device code FFh is refused"},
    // No datasheet behind BF/40: the model is a page-program chip, the row's
    // family programs with SST AAI.
    {"generic BF/40", "family 2 programs with AFh, the model has no AAI"},
};

struct Identified {
  int result;
  const SerialChipRow* row;
  uint8_t family;
};

Identified identify(const sim::FlashChip& entry) {
  FlashRig rig(entry);
  // An image larger than any chip: the flash stops after the identification.
  const int result = rig.flash(std::vector<uint8_t>(4 * 1024 * 1024 + 1, 0));
  return {result, rig.driver.flash.chip, rig.driver.flash.family};
}

// What does not fit `c` in the row it is identified as ("" when all fits).
std::string misfit(const sim::FlashChip& c, const Identified& id) {
  if (id.result == kSerialUnknownChip) return "not identified";
  if (id.result != kSerialImageUnfit || id.row == nullptr) return "flash ended with " + std::to_string(id.result);
  std::string problems;
  if (id.row->size != c.size) problems += " row size " + std::to_string(id.row->size);
  const SerialFamilyRule* rule = SerialFamilyRuleFor(id.family);
  if (rule == nullptr || !rule->supported) return problems;  // ends with code 5 before any write
  const bool sectors = rule->alwaysSectors || SerialChipFlashSize(*id.row) == kLargeFlash;
  const uint8_t erase = sectors ? rule->sectorOpcode : rule->chipEraseOpcode;
  bool known = false;
  c.eraseSize(erase, &known);
  if (!known) problems += " erase opcode unknown to the chip";
  const bool aai = rule->program == ProgramKind::ByteSequence;
  if (aai && c.aai == sim::AaiMode::None) problems += " AAI program on a chip without AAI";
  if (!aai && c.byteProgramOnly) problems += " page program on a byte-program chip";
  if (aai && c.aai == sim::AaiMode::Word &&
      !UsesWordAai(id.row->maker, id.row->device, SerialChipFlashSize(*id.row)))
    problems += " byte AAI on a word-AAI chip";
  if (aai && c.aai == sim::AaiMode::Byte &&
      UsesWordAai(id.row->maker, id.row->device, SerialChipFlashSize(*id.row)))
    problems += " word AAI on a byte-AAI chip";
  return problems;
}

TEST(SerialChipTableCrossCheck, EveryCatalogueSerialChipLandsOnARowThatFitsIt) {
  int identified = 0;
  for (const sim::FlashChip& c : sim::flashCatalogue()) {
    if (c.kind != sim::FlashKind::Serial) continue;
    const Identified id = identify(c);
    const std::string problems = misfit(c, id);
    const auto known = kDisagreements.find(std::string(c.name));
    if (known != kDisagreements.end()) {
      EXPECT_FALSE(problems.empty()) << c.name << " now fits; drop the disagreement: " << known->second;
    } else {
      EXPECT_EQ(problems, "") << c.name;
      ++identified;
    }
  }
  EXPECT_GE(identified, 30);
}

// Rows 0..34 are the serial rows; where the catalogue knows a chip by a row's
// codes, it is a serial chip of the row's size.
TEST(SerialChipTableCrossCheck, SerialRowsGiveTheSizeOfTheChipWithTheirCodes) {
  for (int i = 0; i < kSerialChipRows; ++i) {
    const SerialChipRow& row = SerialChipTable[size_t(i)];
    EXPECT_EQ(row.kind == SerialChipKind::Serial, i <= 34) << "row " << i;
    const sim::FlashChip* c = sim::findFlashChip(row.maker, row.device);
    if (c == nullptr || row.kind != SerialChipKind::Serial) continue;
    EXPECT_EQ(c->kind, sim::FlashKind::Serial) << "row " << i << " " << c->name;
    EXPECT_EQ(row.size, c->size) << "row " << i << " " << c->name;
  }
}

TEST(SerialChipTableSearch, KeepsTheLastMatchAndRefusesFFh) {
  EXPECT_EQ(FindSerialChip(0x7F, 0xAF), &SerialChipTable[75]);  // also row 50
  EXPECT_EQ(FindSerialChip(0xBF, 0x8D), &SerialChipTable[22]);
  EXPECT_EQ(SerialChipTable[119].maker, 0xFF);  // the last row is filled in
  EXPECT_EQ(FindSerialChip(0xFF, 0xFF), nullptr);
  EXPECT_EQ(FindSerialChip(0x00, 0xFF), nullptr);  // row 30
  EXPECT_EQ(FindSerialChip(0xC2, 0x99), nullptr);
  EXPECT_EQ(SerialChipFlashSize(*FindSerialChip(0xBF, 0xD8)), 64u * 1024);  // a row without size
}

}  // namespace
}  // namespace tarvo::test
