// The flash chips the drives report and the flash profile (a small program for
// the drive's controller) uploaded for each before a firmware image is sent.
// Plain data: one row per chip and drive platform, searched in row order.
#pragma once
#include <array>
#include <cstdint>

namespace tarvo {

inline constexpr int kFlashChipRows = 94;
inline constexpr int kFlashProfiles = 42;

// Bytes 0..3: maker, device, 00, drive platform; 4..5: profile size, big-endian.
extern const std::array<std::array<uint8_t, 6>, kFlashChipRows> FlashChipTable;
// The profile number (0..41) of every row.
extern const std::array<uint32_t, kFlashChipRows> ProfileIndex;

// Row 0..93 whose four identification bytes all match, or -1.
int FindChip(uint8_t maker, uint8_t device, uint8_t byte2, uint8_t platform);
// Size in bytes of the row's profile (0 for a row outside the table).
uint16_t ProfileSize(int row);
// Offset of the row's profile in the profile store.
uint32_t ProfileOffset(int row);
// Rows 0 and 1 carry code for the H8/300H controller: a 4-byte upload header,
// sent in one piece at drive buffer offset 80000h.
inline bool isH8Row(int row) { return row == 0 || row == 1; }

// Size in bytes of the flash chip a profile programs, from the chips the
// profile names (a 2 Mbit part holds 256 KiB); 0 where the profile names none.
extern const std::array<uint32_t, kFlashProfiles> ProfileChipSize;
// The chip size of a row (0 when unknown or outside the table).
uint32_t ChipSize(int row);

}  // namespace tarvo
