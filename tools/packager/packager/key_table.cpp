#include "packager/key_table.h"

namespace tarvo::packager {

KeyTable keyTableFromSeed(uint32_t seed) {
  // xorshift32; a zero state would stay zero, so the seed is mixed first.
  uint32_t state = seed * 2654435761u + 0x6B43A9B5u;
  if (state == 0) state = 1;
  KeyTable table{};
  for (auto& byte : table) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = uint8_t(state >> 11);
  }
  return table;
}

}  // namespace tarvo::packager
