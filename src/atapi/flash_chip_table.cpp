#include "atapi/flash_chip_table.h"

#include <cstdio>

namespace tarvo {

// What each profile is code for and, where the profile names them, the chips
// it programs (the names are the profiles' own texts, which the drive never
// reads back).
const std::array<FlashProfile, kFlashProfiles> FlashProfiles = {{
    {ProfileCode::H8, nullptr},  // 0
    {ProfileCode::H8, nullptr},  // 1
    {ProfileCode::I8051, "parallel 2 Mbit SST39SF020, SST39VF020"},  // 2
    {ProfileCode::I8051, "parallel 2 Mbit AMIC A29002"},  // 3
    {ProfileCode::I8051, "parallel 4 Mbit SST39SF040, SST39VF040"},  // 4
    {ProfileCode::I8051, "parallel 2 Mbit AMIC A290021"},  // 5
    {ProfileCode::I8051, "parallel 2 Mbit SST39SF020"},  // 6
    {ProfileCode::I8051, "parallel 2 Mbit Winbond W39L020"},  // 7
    {ProfileCode::I8051, "parallel 2 Mbit Winbond W39L020"},  // 8
    {ProfileCode::I8051, "parallel 4 Mbit SST39SF040, SST39VF040"},  // 9
    {ProfileCode::I8051, "parallel 4 Mbit Macronix MX29LV040B"},  // 10
    {ProfileCode::I8051, "parallel 4 Mbit Winbond W29C040"},  // 11
    {ProfileCode::I8051, "parallel 4 Mbit AMIC A29L004"},  // 12
    {ProfileCode::I8051, "parallel 4 Mbit Macronix MX29LV040B"},  // 13
    {ProfileCode::I8051, "parallel 4 Mbit Winbond W29C040"},  // 14
    {ProfileCode::I8051, "parallel 4 Mbit AMIC A29L004"},  // 15
    {ProfileCode::I8051, "parallel 4 Mbit AMIC A29L004"},  // 16
    {ProfileCode::I8051, "parallel 4 Mbit PMC PM39LV40"},  // 17
    {ProfileCode::I8051, "parallel 4 Mbit Winbond W39L040P"},  // 18
    {ProfileCode::I8051, nullptr},  // 19
    {ProfileCode::I8051, "serial 4 Mbit SST25LF040, PMC25LV040, MX25L4005, NX25B40"},  // 20
    {ProfileCode::I8051, "serial 1 Mbit SST25LF010, PMC25LV010, MX25L1005"},  // 21
    {ProfileCode::I8051, "serial 4 Mbit SST25LF040, PMC25LV040, MX25L4005"},  // 22
    {ProfileCode::I8051, "serial 4 Mbit SST25VF040, PM25LV040, MX25L4005, W25X40"},  // 23
    {ProfileCode::I8051, "serial 4 Mbit SST25VF040, PM25LV040, MX25L4005, W25X40"},  // 24
    {ProfileCode::I8051, "serial 1 Mbit SST25VF010, PM25LV010, MX25L1005"},  // 25
    {ProfileCode::I8051, "parallel 8 Mbit AM29LV008B, MX29LV008B, MX29LV081, SST39LF080"},  // 26
    {ProfileCode::I8051, "parallel 8 Mbit SST39LF080, SST39VF080"},  // 27
    {ProfileCode::I8051, "parallel 8 Mbit AM29LV008BB"},  // 28
    {ProfileCode::I8051, "parallel 8 Mbit MX29LV008B"},  // 29
    {ProfileCode::I8051, "parallel 8 Mbit SST39LF080, SST39VF080"},  // 30
    {ProfileCode::I8051, "parallel 8 Mbit AM29LV008BB"},  // 31
    {ProfileCode::I8051, "parallel 8 Mbit AM29LV008BB"},  // 32
    {ProfileCode::I8051, "parallel 8 Mbit SST39LF080, SST39VF080"},  // 33
    {ProfileCode::I8051, "serial 8 Mbit SST25LF080, SST25VF080, MX25L8005"},  // 34
    {ProfileCode::I8051, "serial 8 Mbit SST25LF080, SST25VF080"},  // 35
    {ProfileCode::I8051, "serial 16 Mbit SST25VF016B, MX25L1605, NX25P16, SPS25FL016A"},  // 36
    {ProfileCode::I8051, "serial 16 Mbit SST25VF016B, MX25L1605, NX25P16, SPS25FL016A, STM25P16, EN25P16"},  // 37
    {ProfileCode::I8051, "serial 16 Mbit SST25VF016B, MX25L1605, NX25P16, SPS25FL016A, STM25P16"},  // 38
    {ProfileCode::I8051, "serial 16 Mbit SST25VF016B, MX25L1605, NX25P16, SPS25FL016A, EN25P16"},  // 39
    {ProfileCode::I8051, "serial 16 Mbit SST25VF016B, MX25L1605, NX25P16, SPS25FL016A"},  // 40
    {ProfileCode::I8051, "serial 16 Mbit SST25VF016B, MX25L1605, SPS25FL016A, W25P16"},  // 41
}};

// Searched in row order; rows sharing a profile are consecutive.
const std::array<FlashChipRow, kFlashChipRows> FlashChipTable = {{
    {0xDA, 0xC8, 0x00, 0x00, 0, kFlashChipPlain},  // row 0
    {0xBF, 0xB4, 0x00, 0x00, 1, kFlashChipPlain},  // row 1
    {0xBF, 0xD6, 0x00, 0x01, 2, kFlashChipBareLength},  // row 2
    {0xBF, 0xB6, 0x00, 0x01, 2, kFlashChipBareLength},  // row 3
    {0x37, 0x8C, 0x00, 0x01, 3, kFlashChipBareLength},  // row 4
    {0xBF, 0xD7, 0x00, 0x03, 4, kFlashChipPlain},  // row 5
    {0x37, 0x0D, 0x00, 0x02, 5, kFlashChipPlain},  // row 6
    {0xBF, 0xB6, 0x00, 0x02, 6, kFlashChipPlain},  // row 7
    {0xBF, 0xD6, 0x00, 0x02, 6, kFlashChipPlain},  // row 8
    {0xDA, 0xB5, 0x00, 0x02, 7, kFlashChipPlain},  // row 9
    {0xDA, 0xB5, 0x00, 0x01, 8, kFlashChipPlain},  // row 10
    {0xBF, 0xD7, 0x00, 0x04, 9, kFlashChipPlain},  // row 11
    {0xC2, 0xB6, 0x00, 0x03, 10, kFlashChipPlain},  // row 12
    {0xDA, 0x46, 0x00, 0x03, 11, kFlashChipPlain},  // row 13
    {0x37, 0xB5, 0x00, 0x03, 12, kFlashChipPlain},  // row 14
    {0xC2, 0xB6, 0x00, 0x07, 13, kFlashChipPlain},  // row 15
    {0xDA, 0x46, 0x00, 0x07, 14, kFlashChipPlain},  // row 16
    {0x37, 0xB5, 0x00, 0x04, 15, kFlashChipPlain},  // row 17
    {0x37, 0xB5, 0x00, 0x07, 16, kFlashChipPlain},  // row 18
    {0x9D, 0x3E, 0x00, 0x04, 17, kFlashChipPlain},  // row 19
    {0xDA, 0xB6, 0x00, 0x07, 18, kFlashChipPlain},  // row 20
    {0x6A, 0xBF, 0x00, 0x09, 19, kFlashChipPlain},  // row 21
    {0xBF, 0x43, 0x00, 0x09, 19, kFlashChipPlain},  // row 22
    {0x9D, 0x7D, 0x00, 0x09, 19, kFlashChipPlain},  // row 23
    {0xC2, 0x11, 0x00, 0x09, 19, kFlashChipPlain},  // row 24
    {0xEF, 0x31, 0x00, 0x09, 19, kFlashChipPlain},  // row 25
    {0xBF, 0x44, 0x00, 0x07, 20, kFlashChipPlain},  // row 26
    {0xEF, 0x32, 0x00, 0x07, 20, kFlashChipPlain},  // row 27
    {0x9D, 0x7E, 0x00, 0x07, 20, kFlashChipPlain},  // row 28
    {0xC2, 0x20, 0x00, 0x07, 20, kFlashChipPlain},  // row 29
    {0xC2, 0x12, 0x00, 0x07, 20, kFlashChipPlain},  // row 30
    {0xBF, 0x49, 0x00, 0x0C, 21, kFlashChipPlain},  // row 31
    {0x9D, 0x7C, 0x00, 0x0C, 21, kFlashChipPlain},  // row 32
    {0xC2, 0x10, 0x00, 0x0C, 21, kFlashChipPlain},  // row 33
    {0xBF, 0x44, 0x00, 0x0F, 22, kFlashChipPlain},  // row 34
    {0xC2, 0x20, 0x00, 0x0F, 22, kFlashChipPlain},  // row 35
    {0xC2, 0x12, 0x00, 0x0F, 22, kFlashChipPlain},  // row 36
    {0x9D, 0x7E, 0x00, 0x0F, 22, kFlashChipPlain},  // row 37
    {0xBF, 0x44, 0x00, 0x11, 23, kFlashChipPlain},  // row 38
    {0xC2, 0x12, 0x00, 0x11, 23, kFlashChipPlain},  // row 39
    {0x9D, 0x7E, 0x00, 0x11, 23, kFlashChipPlain},  // row 40
    {0xEF, 0x32, 0x00, 0x11, 23, kFlashChipPlain},  // row 41
    {0xEF, 0x12, 0x00, 0x11, 23, kFlashChipPlain},  // row 42
    {0xBF, 0x44, 0x00, 0x10, 24, kFlashChipPlain},  // row 43
    {0xC2, 0x12, 0x00, 0x10, 24, kFlashChipPlain},  // row 44
    {0x9D, 0x7E, 0x00, 0x10, 24, kFlashChipPlain},  // row 45
    {0xEF, 0x12, 0x00, 0x10, 24, kFlashChipPlain},  // row 46
    {0x9D, 0x7C, 0x00, 0x12, 25, kFlashChipPlain},  // row 47
    {0xC2, 0x10, 0x00, 0x12, 25, kFlashChipPlain},  // row 48
    {0xBF, 0x49, 0x00, 0x12, 25, kFlashChipPlain},  // row 49
    {0xBF, 0xD8, 0x00, 0x05, 26, kFlashChipPlain},  // row 50
    {0x01, 0x37, 0x00, 0x05, 26, kFlashChipPlain},  // row 51
    {0xC2, 0x37, 0x00, 0x05, 26, kFlashChipPlain},  // row 52
    {0xC2, 0x38, 0x00, 0x05, 26, kFlashChipPlain},  // row 53
    {0xBF, 0xD8, 0x00, 0x06, 27, kFlashChipPlain},  // row 54
    {0x01, 0x37, 0x00, 0x06, 28, kFlashChipPlain},  // row 55
    {0xC2, 0x37, 0x00, 0x06, 29, kFlashChipPlain},  // row 56
    {0xBF, 0xD8, 0x00, 0x0A, 30, kFlashChipPlain},  // row 57
    {0x01, 0x37, 0x00, 0x0A, 31, kFlashChipPlain},  // row 58
    {0x01, 0x37, 0x00, 0x8A, 32, kFlashChipPlain},  // row 59
    {0xBF, 0xD8, 0x00, 0x8A, 33, kFlashChipPlain},  // row 60
    {0xBF, 0x40, 0x00, 0x0B, 34, kFlashChipPlain},  // row 61
    {0xBF, 0x80, 0x00, 0x0B, 34, kFlashChipPlain},  // row 62
    {0xC2, 0x13, 0x00, 0x0B, 34, kFlashChipPlain},  // row 63
    {0xBF, 0x80, 0x00, 0x0D, 35, kFlashChipPlain},  // row 64
    {0xBF, 0x40, 0x00, 0x0D, 35, kFlashChipPlain},  // row 65
    {0xEF, 0x14, 0x00, 0x0D, 36, kFlashChipPlain},  // row 66
    {0xBF, 0x41, 0x00, 0x0D, 36, kFlashChipPlain},  // row 67
    {0xC2, 0x14, 0x00, 0x0D, 36, kFlashChipPlain},  // row 68
    {0x01, 0x14, 0x00, 0x0D, 36, kFlashChipPlain},  // row 69
    {0xEF, 0x14, 0x00, 0x0E, 37, kFlashChipPlain},  // row 70
    {0xC2, 0x14, 0x00, 0x0E, 37, kFlashChipPlain},  // row 71
    {0x01, 0x14, 0x00, 0x0E, 37, kFlashChipPlain},  // row 72
    {0xBF, 0x41, 0x00, 0x0E, 37, kFlashChipPlain},  // row 73
    {0x20, 0x15, 0x00, 0x0E, 37, kFlashChipPlain},  // row 74
    {0x1C, 0x14, 0x00, 0x0E, 37, kFlashChipPlain},  // row 75
    {0xEF, 0x14, 0x00, 0x13, 38, kFlashChipPlain},  // row 76
    {0xC2, 0x14, 0x00, 0x13, 38, kFlashChipPlain},  // row 77
    {0xBF, 0x41, 0x00, 0x13, 38, kFlashChipPlain},  // row 78
    {0x01, 0x14, 0x00, 0x13, 38, kFlashChipPlain},  // row 79
    {0x20, 0x15, 0x00, 0x13, 38, kFlashChipPlain},  // row 80
    {0xEF, 0x14, 0x00, 0x16, 39, kFlashChipPlain},  // row 81
    {0xC2, 0x14, 0x00, 0x16, 39, kFlashChipPlain},  // row 82
    {0xBF, 0x41, 0x00, 0x16, 39, kFlashChipPlain},  // row 83
    {0x01, 0x14, 0x00, 0x16, 39, kFlashChipPlain},  // row 84
    {0x1C, 0x14, 0x00, 0x16, 39, kFlashChipPlain},  // row 85
    {0xEF, 0x14, 0x00, 0x18, 40, kFlashChipPlain},  // row 86
    {0xC2, 0x14, 0x00, 0x18, 40, kFlashChipPlain},  // row 87
    {0xBF, 0x41, 0x00, 0x18, 40, kFlashChipPlain},  // row 88
    {0x01, 0x14, 0x00, 0x18, 40, kFlashChipPlain},  // row 89
    {0xEF, 0x14, 0x00, 0x15, 41, kFlashChipPlain},  // row 90
    {0xC2, 0x14, 0x00, 0x15, 41, kFlashChipPlain},  // row 91
    {0xBF, 0x41, 0x00, 0x15, 41, kFlashChipPlain},  // row 92
    {0x01, 0x14, 0x00, 0x15, 41, kFlashChipPlain},  // row 93
}};

namespace {
constexpr uint32_t k1Mbit = 0x20000, k2Mbit = 0x40000, k4Mbit = 0x80000, k8Mbit = 0x100000, k16Mbit = 0x200000;
}  // namespace

const std::array<uint32_t, kFlashProfiles> ProfileChipSize = {{
    0,       0,       k2Mbit,  k2Mbit,  k4Mbit,  k2Mbit,  k2Mbit,  k2Mbit,  k2Mbit,  k4Mbit,   // 0..9
    k4Mbit,  k4Mbit,  k4Mbit,  k4Mbit,  k4Mbit,  k4Mbit,  k4Mbit,  k4Mbit,  k4Mbit,  0,        // 10..19
    k4Mbit,  k1Mbit,  k4Mbit,  k4Mbit,  k4Mbit,  k1Mbit,  k8Mbit,  k8Mbit,  k8Mbit,  k8Mbit,   // 20..29
    k8Mbit,  k8Mbit,  k8Mbit,  k8Mbit,  k8Mbit,  k8Mbit,  k16Mbit, k16Mbit, k16Mbit, k16Mbit,  // 30..39
    k16Mbit, k16Mbit,                                                                          // 40..41
}};

uint32_t ChipSize(int row) {
  const FlashChipRow* r = ChipRow(row);
  return r ? ProfileChipSize[r->profile] : 0;
}

int FindChip(uint8_t maker, uint8_t device, uint8_t byte2, uint8_t platform) {
  for (int row = 0; row < kFlashChipRows; ++row) {
    const FlashChipRow& r = FlashChipTable[size_t(row)];
    if (r.maker == maker && r.device == device && r.byte2 == byte2 && r.platform == platform) return row;
  }
  return -1;
}

const FlashChipRow* ChipRow(int row) {
  if (row < 0 || row >= kFlashChipRows) return nullptr;
  return &FlashChipTable[size_t(row)];
}

uint16_t ProfileSize(int row) {
  const FlashChipRow* r = ChipRow(row);
  return r ? release::kProfileSizes[r->profile] : 0;
}

uint32_t ProfileOffset(int row) {
  const FlashChipRow* r = ChipRow(row);
  return r ? uint32_t(release::profileOffset(r->profile)) : 0;
}

bool isH8Row(int row) {
  const FlashChipRow* r = ChipRow(row);
  return r && FlashProfiles[r->profile].code == ProfileCode::H8;
}

namespace {
std::string codes(const uint8_t id[4]) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", id[0], id[1], id[2], id[3]);
  return text;
}
}  // namespace

std::string chipName(int row) {
  const FlashChipRow* r = ChipRow(row);
  if (!r) return "no flash chip row " + std::to_string(row);
  const uint8_t id[4] = {r->maker, r->device, r->byte2, r->platform};
  const char* flash = FlashProfiles[r->profile].flash;
  return codes(id) + " (profile " + std::to_string(r->profile) + (flash ? std::string(": ") + flash : "") + ")";
}

std::string unknownChipName(const uint8_t identification[4]) {
  return codes(identification) + " (not in the flash chip table)";
}

}  // namespace tarvo
