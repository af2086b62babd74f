#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "package/scramble.h"

namespace tarvo {
namespace {

using Table = std::array<uint8_t, 1024>;

Table testTable() {
  Table t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = uint8_t((i * 37 + 11) % 251 + 1);  // never 0
  return t;
}

std::vector<uint8_t> pattern(size_t size) {
  std::vector<uint8_t> v(size);
  uint32_t s = 12345;
  for (auto& b : v) {
    s = s * 1103515245u + 12345u;
    b = uint8_t(s >> 16);
  }
  return v;
}

TEST(Scramble, TouchesExactlyOneByteInEachOfTheFirst1024Strides) {
  const Table t = testTable();
  const uint8_t key = 0x5C;
  for (size_t size : {size_t(1048576), size_t(1048576 + 1000), size_t(65536), size_t(300 * 1024)}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> image(size, 0);
    descrambleImage(image, t, key);
    const size_t stride = size / 1024;
    std::vector<uint8_t> expected(size, 0);
    for (size_t i = 0; i < 1024; ++i)
      expected[stride * i + (t[i] & 0x3F)] = (i % 7 == 0 || i % 7 == 2) ? key : t[i];
    EXPECT_EQ(image, expected);
    // The last partial stride is never touched.
    for (size_t p = stride * 1024; p < size; ++p) ASSERT_EQ(image[p], 0) << p;
  }
}

TEST(Scramble, HandComputedPositions) {
  // 2048 bytes: stride 2. T[0] = 0x45 -> position 5, key; T[1] = 0xC3 -> 2 + 3 = 5, T[1];
  // T[2] = 0x40 -> 4 + 0 = 4, key; T[3] = 0x01 -> 6 + 1 = 7, T[3]; the others 0 (XOR 0).
  Table t{};
  t[0] = 0x45;
  t[1] = 0xC3;
  t[2] = 0x40;
  t[3] = 0x01;
  t[7] = 0x3F;  // i = 7: i mod 7 = 0, key at 14 + 63 = 77
  std::vector<uint8_t> image(2048, 0);
  descrambleImage(image, t, 0xA0);
  std::vector<uint8_t> expected(2048, 0);
  expected[5] = 0xA0 ^ 0xC3;
  expected[4] = 0xA0;
  expected[7] = 0x01;
  expected[77] ^= 0xA0;
  // Every other entry is 0: position 2i, XORed with 0, or with the key when i mod 7 is 0 or 2.
  for (size_t i = 4; i < 1024; ++i)
    if (i != 7 && (i % 7 == 0 || i % 7 == 2)) expected[2 * i] ^= 0xA0;
  EXPECT_EQ(image, expected);
}

TEST(Scramble, IsItsOwnInverse) {
  const Table t = testTable();
  for (size_t size : {size_t(4194304), size_t(1048576), size_t(100001), size_t(65535), size_t(5000), size_t(1024),
                      size_t(63), size_t(1), size_t(0)}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> plain = pattern(size);
    std::vector<uint8_t> image = plain;
    descrambleImage(image, t, 0x77);
    if (size >= 1024 * 64) {
      EXPECT_NE(image, plain);
    }
    descrambleImage(image, t, 0x77);
    EXPECT_EQ(image, plain);
  }
}

TEST(Scramble, ShortImagesAreNeverTouchedOutside) {
  // Images under 64 KiB: positions at or past the end are left out. The image
  // sits in a larger buffer whose guard bytes must stay as they were.
  Table t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = 0xFF;  // offset 63 in every stride: the farthest
  for (size_t size : {size_t(0), size_t(1), size_t(63), size_t(64), size_t(1023), size_t(1024), size_t(2047),
                      size_t(65535)}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> buffer(size + 4096, 0xEE);
    descrambleImage(std::span<uint8_t>(buffer.data() + 2048, size), t, 0x11);
    for (size_t p = 0; p < 2048; ++p) ASSERT_EQ(buffer[p], 0xEE) << p;
    for (size_t p = 2048 + size; p < buffer.size(); ++p) ASSERT_EQ(buffer[p], 0xEE) << p;
  }
  // Under 1024 bytes every position is D*i + offset with D = 0: only offsets
  // inside the image count, and each pair of equal XORs cancels out.
  std::vector<uint8_t> small(100, 0);
  Table one{};
  one[0] = 10;   // key, position 10
  one[1] = 200;  // 200 & 0x3F = 8: XOR 200 at position 8
  descrambleImage(small, one, 0x33);
  std::vector<uint8_t> expected(100, 0);
  expected[10] = 0x33;
  expected[8] = 200;
  // i = 2..1023 have table value 0: positions 0, XOR with key on i mod 7 in {0, 2}.
  size_t keyed = 0;
  for (size_t i = 2; i < 1024; ++i) keyed += (i % 7 == 0 || i % 7 == 2);
  if (keyed % 2) expected[0] ^= 0x33;
  EXPECT_EQ(small, expected);
}

}  // namespace
}  // namespace tarvo
