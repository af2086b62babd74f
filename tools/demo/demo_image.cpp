// tarvo-demo-image: writes a deterministic firmware image for the demo drive.
// The image carries, at a fixed place, the standard INQUIRY reply that a drive
// running it reports (vendor, product, revision), in the form the program and
// the simulated drive look for; the rest is pseudo-random filler.
//   tarvo-demo-image OUTPUT SIZE VENDOR PRODUCT REVISION
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: tarvo-demo-image OUTPUT SIZE VENDOR PRODUCT REVISION\n");
    return 2;
  }
  const long size = std::strtol(argv[2], nullptr, 10);
  if (size < 4096 || size > 4 * 1024 * 1024) {
    std::fprintf(stderr, "tarvo-demo-image: SIZE must be 4096 .. 4194304\n");
    return 2;
  }
  std::vector<uint8_t> image(static_cast<size_t>(size));
  uint32_t x = 0x2545F491u;  // xorshift32: the same bytes on every run
  for (auto& b : image) {
    x ^= x << 13; x ^= x >> 17; x ^= x << 5;
    b = uint8_t(x);
  }
  // Standard INQUIRY reply: CD/DVD device (05), removable (80), version 00,
  // response format '2', additional length 1Fh; identification at 8, 16, 32.
  uint8_t reply[36];
  std::memset(reply, ' ', sizeof reply);
  const uint8_t head[8] = {0x05, 0x80, 0x00, '2', 0x1F, 0x00, 0x00, 0x00};
  std::memcpy(reply, head, sizeof head);
  auto put = [&](size_t at, const char* text, size_t width) {
    std::memcpy(reply + at, text, std::min(width, std::strlen(text)));
  };
  put(8, argv[3], 8);
  put(16, argv[4], 16);
  put(32, argv[5], 4);
  std::memcpy(image.data() + 0x1000, reply, sizeof reply);
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "tarvo-demo-image: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
