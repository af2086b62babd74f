#include "sim/drive/handshake.h"

namespace tarvo::sim {

std::array<uint8_t, 2> expectedHandshakeAnswer(const uint8_t challenge[12], uint8_t page32,
                                               uint8_t page33, const std::array<uint8_t, 4>& masks) {
  uint16_t words[6];
  for (int i = 0; i < 6; ++i) {
    words[i] = uint16_t(challenge[2 * i] << 8 | challenge[2 * i + 1]);
    if (words[i] == 0) words[i] = 1;
  }
  const uint8_t a = page32 ^ masks[0];
  const uint8_t b = page33 ^ masks[1];
  const uint8_t selectors[4] = {uint8_t((a >> 4) & 3), uint8_t(a & 3), uint8_t((b >> 4) & 3),
                                uint8_t(b & 3)};
  uint16_t acc = words[0];
  for (int i = 0; i < 4; ++i) {
    const uint16_t next = words[i + 1];
    uint32_t r = 0;
    switch (selectors[i]) {
      case 0: r = uint32_t(acc) + next; break;
      case 1: r = uint32_t(acc) - next; break;
      case 2: r = uint32_t(acc) * next; break;
      default: r = acc / next; break;  // next is never 0
    }
    acc = uint16_t(r);
    if (acc == 0) acc = 1;
  }
  return {uint8_t((acc >> 8) ^ masks[2]), uint8_t((acc & 0xFF) ^ masks[3])};
}

}  // namespace tarvo::sim
