#include "sim/drive/firmware_image.h"

#include <algorithm>
#include <cstring>

namespace tarvo::sim {

std::vector<uint8_t> firmwareImage(uint32_t size, const std::string& vendor, const std::string& product,
                                   const std::string& revision) {
  std::vector<uint8_t> image(size);
  uint32_t x = 0x2545F491u;  // xorshift32: the same bytes on every run
  for (auto& b : image) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = uint8_t(x);
  }
  // Standard INQUIRY reply: CD/DVD device (05), removable (80), version 00,
  // response format '2', additional length 1Fh; identification at 8, 16, 32.
  uint8_t reply[36];
  std::memset(reply, ' ', sizeof reply);
  const uint8_t head[8] = {0x05, 0x80, 0x00, '2', 0x1F, 0x00, 0x00, 0x00};
  std::memcpy(reply, head, sizeof head);
  auto put = [&](size_t at, const std::string& text, size_t width) {
    std::memcpy(reply + at, text.data(), std::min(width, text.size()));
  };
  put(8, vendor, 8);
  put(16, product, 16);
  put(32, revision, 4);
  if (size >= kIdentityOffset + sizeof reply) std::memcpy(image.data() + kIdentityOffset, reply, sizeof reply);
  return image;
}

}  // namespace tarvo::sim
