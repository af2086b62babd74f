// The flash chips the drives report and the flash profile (a small program for
// the drive's controller) uploaded for each before a firmware image is sent.
// Plain data: one row per chip and drive platform, searched in row order, and
// one entry per profile; the profile store's layout (sizes, offsets) is
// release/release_data.h.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "release/release_data.h"

namespace tarvo {

inline constexpr int kFlashChipRows = 94;
inline constexpr int kFlashProfiles = int(release::kProfileCount);

// The controller a profile is code for. H8/300H profiles go up with a 4-byte
// header in one piece at drive buffer offset 80000h; 8051 profiles with a
// 6-byte header (identification and size) in pieces from offset 0.
enum class ProfileCode : uint8_t { H8, I8051 };

struct FlashProfile {
  ProfileCode code;
  const char* flash;  // the flash the profile says it programs; null when it names none
};

// Rows whose upload differs from their profile's rule.
enum FlashChipFlags : uint8_t {
  kFlashChipPlain = 0,
  // The declared upload length leaves the header out, so the last six profile
  // bytes (zero in these profiles) are not sent.
  kFlashChipBareLength = 1,
};

struct FlashChipRow {
  uint8_t maker;     // JEDEC manufacturer code as the drive reports it
  uint8_t device;    // device code
  uint8_t byte2;     // always 00h
  uint8_t platform;  // drive design: picks among profiles written for the same chip
  uint8_t profile;   // 0..41
  uint8_t flags;     // FlashChipFlags
};

extern const std::array<FlashProfile, kFlashProfiles> FlashProfiles;
extern const std::array<FlashChipRow, kFlashChipRows> FlashChipTable;

// Row 0..93 whose four identification bytes all match, or -1.
int FindChip(uint8_t maker, uint8_t device, uint8_t byte2, uint8_t platform);
// The row, or null outside the table.
const FlashChipRow* ChipRow(int row);
// Size in bytes of the row's profile (0 for a row outside the table).
uint16_t ProfileSize(int row);
// Offset of the row's profile in the profile store.
uint32_t ProfileOffset(int row);
// The row's profile runs on the H8/300H controller.
bool isH8Row(int row);
// The chip of a row for messages: its codes, platform and the flash its
// profile names, e.g. "BF D6 00 01 (profile 2: parallel 2 Mbit SST39SF020, SST39VF020)".
std::string chipName(int row);
// The same for identification bytes that match no row.
std::string unknownChipName(const uint8_t identification[4]);

// Size in bytes of the flash chip a profile programs, from the chips the
// profile names (a 2 Mbit part holds 256 KiB); 0 where the profile names none.
extern const std::array<uint32_t, kFlashProfiles> ProfileChipSize;
// The chip size of a row (0 when unknown or outside the table).
uint32_t ChipSize(int row);

}  // namespace tarvo
