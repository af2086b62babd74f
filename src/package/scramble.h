// The image scrambling of the package. The one loop serves both directions:
// the builder scrambles a plain image with it and the flash worker
// descrambles its image copy with it, since applying it twice restores the
// bytes.
#pragma once
#include <cstdint>
#include <span>

#include "package/package_layout.h"

namespace tarvo {

// In place over `image` (length S) with the 1024-byte `table` and key byte
// `keyByte` (the low 8 bits of the group's keySum): stride D = S / 1024; for
// i = 0..1023 the byte at D*i + (table[i] & 0x3F) is XORed with keyByte when
// i mod 7 is 0 or 2, else with table[i]. Positions at or past the end of the
// image (images under 64 KiB) are left out, so nothing outside the image is
// ever touched.
void descrambleImage(std::span<uint8_t> image, std::span<const uint8_t, pkg::kKeyTableSize> table, uint8_t keyByte);

}  // namespace tarvo
