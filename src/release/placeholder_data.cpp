#include "release/placeholder_data.h"

#include <string>

namespace tarvo::release {

namespace {

// A fixed 32-bit linear congruential generator: the same bytes in every build.
struct Generator {
  uint32_t state;
  uint8_t next() {
    state = state * 1664525u + 1013904223u;
    return uint8_t(state >> 24);
  }
};

struct Store {
  std::array<uint8_t, profileOffset(kProfileCount)> bytes{};
  Store() {
    for (size_t p = 0; p < kProfileCount; ++p) {
      uint8_t* profile = bytes.data() + profileOffset(p);
      const size_t size = kProfileSizes[p];
      const std::string tag = "TARVO PLACEHOLDER PROFILE " + std::string(1, char('0' + p / 10)) + char('0' + p % 10);
      Generator gen{0x7A4B0000u + uint32_t(p)};
      for (size_t i = 0; i < size; ++i) profile[i] = i < tag.size() ? uint8_t(tag[i]) : gen.next();
      if (p == 2 || p == 3)
        for (size_t i = size - 6; i < size; ++i) profile[i] = 0;
    }
  }
};

}  // namespace

std::span<const uint8_t> placeholderProfileStore() {
  static const Store store;
  return store.bytes;
}

std::array<uint8_t, 4> placeholderHandshakeMasks() {
  Generator gen{0x4D41534Bu};
  std::array<uint8_t, 4> masks{};
  for (auto& m : masks) m = gen.next();
  return masks;
}

std::string_view placeholderAccessCode() {
  static const std::string code = [] {
    Generator gen{0x434F4445u};
    std::string c;
    for (int i = 0; i < 8; ++i) c += char('A' + gen.next() % 26);
    c += char('0' + gen.next() % 10);
    return c;
  }();
  return code;
}

}  // namespace tarvo::release
