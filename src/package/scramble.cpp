#include "package/scramble.h"

namespace tarvo {

void descrambleImage(std::span<uint8_t> image, std::span<const uint8_t, pkg::kKeyTableSize> table, uint8_t keyByte) {
  const size_t stride = image.size() / pkg::kKeyTableSize;
  for (size_t i = 0; i < pkg::kKeyTableSize; ++i) {
    const size_t position = stride * i + (table[i] & 0x3F);
    if (position >= image.size()) continue;
    const uint8_t mask = (i % 7 == 0 || i % 7 == 2) ? keyByte : table[i];
    image[position] ^= mask;
  }
}

}  // namespace tarvo
