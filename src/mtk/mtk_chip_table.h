// The parallel flash chips the MTK driver can program: one plain-data row per
// chip, looked up by the maker and device codes the chip reports. The kind
// decides how the chip is written (a page-write chip needs no separate erase;
// the others are erased whole and then programmed byte by byte).
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tarvo {

enum class MtkChipKind : uint8_t {
  PageWrite = 0,    // written with page writes, no separate erase
  EraseThenByte = 1,  // whole-chip erase, then byte programming
};

struct MtkChipRow {
  uint8_t maker;
  uint8_t device;
  MtkChipKind kind;
  uint32_t size;       // bytes
  uint32_t blockSize;  // erase block or page size in bytes (carried, not used by the sequence)
  std::string_view name;
};

inline constexpr int kMtkChipRows = 70;
// The last row stands for a chip not in the table; it is never matched.
inline constexpr int kMtkUnknownChipRow = kMtkChipRows - 1;

extern const std::array<MtkChipRow, kMtkChipRows> MtkChipTable;

// First row 0..68 with these codes (rows are searched in order, the first
// match wins), or kMtkUnknownChipRow.
int findMtkChip(uint8_t maker, uint8_t device);

}  // namespace tarvo
