#include "mtk/mtk_chip_table.h"

namespace tarvo {

namespace {
constexpr uint32_t K = 1024;
}

// Rows 8 and 27 carry the same codes; row 8 is found first. The names are
// carried as they are and never shown: rows 9 and 10 call the MX29LV004 parts
// "+5.0V", though the MX29LV004 is a 3 V part (MX29LV004 datasheet).
const std::array<MtkChipRow, kMtkChipRows> MtkChipTable = {{
    {0xBF, 0xD8, MtkChipKind::EraseThenByte, 1024 * K, 65536, "SST(SST39LF/VF080)(+3.3V)"},  // 0
    {0x20, 0xEF, MtkChipKind::EraseThenByte, 512 * K, 8192, "ST(M29W400BB)(+3.3V)"},  // 1
    {0x37, 0x34, MtkChipKind::EraseThenByte, 512 * K, 8192, "AMIC(A29L004T)(+3.3V)"},  // 2
    {0x37, 0xB5, MtkChipKind::EraseThenByte, 512 * K, 8192, "AMIC(A29L004U)(+3.3V)"},  // 3
    {0x37, 0x86, MtkChipKind::EraseThenByte, 512 * K, 65536, "AMIC(AM29040A)(+5.0V)"},  // 4
    {0x1F, 0x13, MtkChipKind::EraseThenByte, 512 * K, 16384, "ATMEL(AT49F040)(+5.0V)"},  // 5
    {0x1C, 0x04, MtkChipKind::EraseThenByte, 512 * K, 65536, "EON(EN29F040)(+5.0V)"},  // 6
    {0x7F, 0xAE, MtkChipKind::EraseThenByte, 512 * K, 1024, "IMT(IM29F004B)(+5.0V)"},  // 7
    {0x7F, 0xAF, MtkChipKind::EraseThenByte, 512 * K, 1024, "IMT(IM29F004T)(+5.0V)"},  // 8
    {0xC2, 0xB6, MtkChipKind::EraseThenByte, 512 * K, 8192, "MXIC(MX29LV004B)(+5.0V)"},  // 9
    {0xC2, 0xB5, MtkChipKind::EraseThenByte, 512 * K, 8192, "MXIC(MX29LV004T)(+5.0V)"},  // 10
    {0xC2, 0x4F, MtkChipKind::EraseThenByte, 512 * K, 65536, "MXIC(MX29LV040)(+3.3V)"},  // 11
    {0xC2, 0xA4, MtkChipKind::EraseThenByte, 512 * K, 65536, "MXIC(MX29F040)(+5.0V)"},  // 12
    {0xBF, 0xD7, MtkChipKind::EraseThenByte, 512 * K, 4096, "SST(SST39LV/VF040)(+3.3V)"},  // 13
    {0xBF, 0xB7, MtkChipKind::EraseThenByte, 512 * K, 4096, "SST(SST39SF040)(+5.0V)"},  // 14
    {0xBF, 0x87, MtkChipKind::EraseThenByte, 512 * K, 4096, "SST(SST39VF040)(+3.3V)"},  // 15
    {0xDA, 0x46, MtkChipKind::PageWrite, 512 * K, 256, "WINBOND(W29C040)(+5.0V)"},  // 16
    {0x37, 0x8C, MtkChipKind::EraseThenByte, 256 * K, 8192, "AMIC(A29002L)"},  // 17
    {0x37, 0x0D, MtkChipKind::EraseThenByte, 256 * K, 8192, "AMIC(A29002U)"},  // 18
    {0x1F, 0x07, MtkChipKind::EraseThenByte, 256 * K, 8192, "ATMEL(AT49F002(N))"},  // 19
    {0x1F, 0x08, MtkChipKind::EraseThenByte, 256 * K, 8192, "ATMEL(AT49F002(N)T)"},  // 20
    {0x8C, 0x00, MtkChipKind::EraseThenByte, 256 * K, 8192, "EFST(F49B002UA)"},  // 21
    {0x1C, 0x92, MtkChipKind::EraseThenByte, 256 * K, 8192, "EON(EN29F002/EN29F002NT)"},  // 22
    {0x1C, 0x97, MtkChipKind::EraseThenByte, 256 * K, 8192, "EON(EN29F002/EN29F002NB)"},  // 23
    {0xAD, 0xB0, MtkChipKind::EraseThenByte, 256 * K, 65536, "HYUNDAI(HY29F002T)"},  // 24
    {0x7F, 0xA1, MtkChipKind::EraseThenByte, 256 * K, 512, "IMT(IM29002T)"},  // 25
    {0x7F, 0xA2, MtkChipKind::EraseThenByte, 256 * K, 512, "IMT(IM29002B)"},  // 26
    {0x7F, 0xAF, MtkChipKind::EraseThenByte, 256 * K, 512, "MOSEL(V29C51002T)/SYNCMOS(F29C51002T)"},  // 27
    {0x40, 0x02, MtkChipKind::EraseThenByte, 256 * K, 512, "MOSEL(V29C51002T)/SYNCMOS(F29C51002T)"},  // 28
    {0x40, 0xA2, MtkChipKind::EraseThenByte, 256 * K, 512, "MOSEL(V29C51002B)/SYNCMOS(F29C51002B)"},  // 29
    {0xC2, 0xB0, MtkChipKind::EraseThenByte, 256 * K, 8192, "MXIC(MX29F002T)"},  // 30
    {0xC2, 0x34, MtkChipKind::EraseThenByte, 256 * K, 8192, "MXIC(MX29F002B)"},  // 31
    {0x9D, 0x1D, MtkChipKind::EraseThenByte, 256 * K, 131072, "PMC(PM29F002T)"},  // 32
    {0xBF, 0xB6, MtkChipKind::EraseThenByte, 256 * K, 4096, "SST(SST39SF020)"},  // 33
    {0xBF, 0xD6, MtkChipKind::EraseThenByte, 256 * K, 4096, "SST(SST39VF020)"},  // 34
    {0xDA, 0x0B, MtkChipKind::EraseThenByte, 256 * K, 131072, "WIBOND(W49F002U)"},  // 35
    {0xDA, 0x45, MtkChipKind::PageWrite, 256 * K, 128, "WINBOND(W29C020CP)"},  // 36
    {0xDA, 0xB5, MtkChipKind::EraseThenByte, 256 * K, 4096, "WINBOND(W39L020)"},  // 37
    {0x01, 0x20, MtkChipKind::EraseThenByte, 128 * K, 16384, "AMD(AM29F010)/NEX(NX29F010)"},  // 38
    {0x01, 0xED, MtkChipKind::EraseThenByte, 128 * K, 4096, "AMD(AM29LV001BT)"},  // 39
    {0x01, 0x6D, MtkChipKind::EraseThenByte, 128 * K, 4096, "AMD(AM29LV001BB)"},  // 40
    {0x9D, 0x1C, MtkChipKind::EraseThenByte, 128 * K, 4096, "PMC(PM39LV010R)"},  // 41
    {0x37, 0xA1, MtkChipKind::EraseThenByte, 128 * K, 4096, "AMIC(A29001/290011)"},  // 42
    {0x37, 0x4C, MtkChipKind::EraseThenByte, 128 * K, 4096, "AMIC(A29001/290011U)"},  // 43
    {0x1F, 0xD5, MtkChipKind::PageWrite, 128 * K, 128, "ATMEL(AT29C010A)"},  // 44
    {0x1F, 0x05, MtkChipKind::EraseThenByte, 128 * K, 8192, "ATMEL(AT49F001N)"},  // 45
    {0x1F, 0x04, MtkChipKind::EraseThenByte, 128 * K, 8192, "ATMEL(AT49F001NT)"},  // 46
    {0x40, 0x01, MtkChipKind::EraseThenByte, 128 * K, 512, "MOSEL(V29C51001T)/SYNCMOS((F29C51001T)"},  // 47
    {0x40, 0xA1, MtkChipKind::EraseThenByte, 128 * K, 512, "MOSEL(V29C51001B)/SYNCMOS((F29C51001B)"},  // 48
    {0xC2, 0x18, MtkChipKind::EraseThenByte, 128 * K, 4096, "MXIC(MX29F001T)"},  // 49
    {0xC2, 0x19, MtkChipKind::EraseThenByte, 128 * K, 4096, "MXIC(MX29F001B)"},  // 50
    {0xBF, 0x01, MtkChipKind::EraseThenByte, 128 * K, 4096, "SST(SST27SF010)"},  // 51
    {0xBF, 0x07, MtkChipKind::PageWrite, 128 * K, 128, "SST(SST29EE010)"},  // 52
    {0xBF, 0xD5, MtkChipKind::EraseThenByte, 128 * K, 4096, "SST(SST39VF010)"},  // 53
    {0xBF, 0xB5, MtkChipKind::EraseThenByte, 128 * K, 4096, "SST(SST39SF010)"},  // 54
    {0x7F, 0xA0, MtkChipKind::EraseThenByte, 128 * K, 512, "IMT(IM29001T)"},  // 55
    {0x7F, 0xA3, MtkChipKind::EraseThenByte, 128 * K, 512, "IMT(IM29001B)"},  // 56
    {0xDA, 0xC1, MtkChipKind::PageWrite, 128 * K, 128, "WINBOND(W29C011A)"},  // 57
    {0xDA, 0x06, MtkChipKind::PageWrite, 128 * K, 128, "WINBOND(W29EE011P)"},  // 58
    {0xDA, 0xA1, MtkChipKind::EraseThenByte, 128 * K, 4096, "WINBOND(W39F010)"},  // 59
    {0x20, 0x20, MtkChipKind::EraseThenByte, 128 * K, 16384, "ST (M29F010B)"},  // 60
    {0x1F, 0x03, MtkChipKind::EraseThenByte, 64 * K, 65536, "ATMEL(AT49F512)"},  // 61
    {0x1F, 0x5D, MtkChipKind::PageWrite, 64 * K, 128, "ATMEL(AT29C512)"},  // 62
    {0x1F, 0x3D, MtkChipKind::PageWrite, 64 * K, 128, "ATMEL(AT29LV512)"},  // 63
    {0xC2, 0x17, MtkChipKind::EraseThenByte, 64 * K, 4096, "MXIC(MX29F512T)"},  // 64
    {0xBF, 0x5D, MtkChipKind::PageWrite, 64 * K, 128, "SST(SST29EE512)"},  // 65
    {0xBF, 0xB4, MtkChipKind::EraseThenByte, 64 * K, 4096, "SST(SST39SF512)"},  // 66
    {0xBF, 0xD4, MtkChipKind::EraseThenByte, 64 * K, 4096, "SST(SST39VF512)"},  // 67
    {0xDA, 0xC8, MtkChipKind::PageWrite, 64 * K, 128, "WINBOND(W29C512A/W29EE512)"},  // 68
    {0xFF, 0xFF, MtkChipKind::PageWrite, 512 * K, 0, "Unknown Flash Memory"},  // 69
}};

int findMtkChip(uint8_t maker, uint8_t device) {
  for (int row = 0; row < kMtkUnknownChipRow; ++row) {
    const MtkChipRow& r = MtkChipTable[size_t(row)];
    if (r.maker == maker && r.device == device) return row;
  }
  return kMtkUnknownChipRow;
}

}  // namespace tarvo
