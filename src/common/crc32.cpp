#include "common/crc32.h"

#include <array>

namespace tarvo {

namespace {

// The reflected form of the IEEE 802.3 polynomial 04C11DB7h.
constexpr uint32_t kReflectedPolynomial = 0xEDB88320u;

// The remainder of each byte value, eight shifts at a time.
constexpr std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kReflectedPolynomial ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

}  // namespace

uint32_t crc32Update(uint32_t crc, std::span<const uint8_t> bytes) {
  // The register holds the complement between calls, so a finished CRC can be
  // extended: undo the final XOR, run on, apply it again.
  uint32_t reg = ~crc;
  for (const uint8_t b : bytes) reg = kTable[(reg ^ b) & 0xFF] ^ (reg >> 8);
  return ~reg;
}

}  // namespace tarvo
