// CRC-32 against published check values, and the incremental form against the
// whole: split anywhere, the result is the same.
#include <gtest/gtest.h>

#include <string_view>

#include "common/crc32.h"

namespace tarvo::test {
namespace {

std::span<const uint8_t> bytesOf(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(Crc32, PublishedCheckValues) {
  const struct {
    std::string_view text;
    uint32_t crc;
  } rows[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},  // the catalogue's check value for CRC-32/ISO-HDLC
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const auto& r : rows) EXPECT_EQ(crc32Of(bytesOf(r.text)), r.crc) << '"' << r.text << '"';
}

TEST(Crc32, UpdateInPiecesEqualsTheWhole) {
  constexpr std::string_view kText = "123456789";
  for (size_t split = 0; split <= kText.size(); ++split) {
    const uint32_t head = crc32Of(bytesOf(kText.substr(0, split)));
    EXPECT_EQ(crc32Update(head, bytesOf(kText.substr(split))), 0xCBF43926u) << "split at " << split;
  }
  // Byte by byte, as a stream would feed it.
  uint32_t crc = 0;
  for (const char c : kText) crc = crc32Update(crc, bytesOf(std::string_view(&c, 1)));
  EXPECT_EQ(crc, 0xCBF43926u);
}

}  // namespace
}  // namespace tarvo::test
