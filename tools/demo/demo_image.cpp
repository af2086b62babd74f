// tarvo-demo-image: writes a deterministic firmware image for the demo drive.
// The image carries, at a fixed place, the standard INQUIRY reply that a drive
// running it reports (vendor, product, revision), in the form the program and
// the simulated drive look for; the rest is pseudo-random filler.
//   tarvo-demo-image OUTPUT SIZE VENDOR PRODUCT REVISION
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sim/drive/firmware_image.h"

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
  const std::vector<uint8_t> image = tarvo::sim::firmwareImage(uint32_t(size), argv[3], argv[4], argv[5]);
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "tarvo-demo-image: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
