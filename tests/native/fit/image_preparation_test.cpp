// The per-drive image copy and its descrambling through the package's loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fit_fixture.h"
#include "update/image_preparation.h"

namespace tarvo {
namespace {

class ImagePreparation : public ::testing::Test {
 protected:
  void SetUp() override {
    PackageWriter w = package.writer();
    std::mt19937 random(7);
    for (auto& b : w.imageArea()) b = uint8_t(random());
    for (int g = 0; g < 4; ++g)
      for (auto& b : w.keyTable(g)) b = uint8_t(random());
    ASSERT_TRUE(w.setImageStart(1, 4096));
    ASSERT_TRUE(w.setImageSize(1, 1048576));
    // Key byte: 'V' + (signed)0xE9 + 'D' + '2' = 86 - 23 + 68 + 50 = 181 = 0xB5.
    ASSERT_TRUE(w.setNewRevision(1, "V\xE9" "D2"));
  }

  test::FitPackage package;
  ImageSlots slots;
};

TEST_F(ImagePreparation, CopiesTheGroupImageWithItsKeys) {
  ASSERT_EQ(slots.prepare(3, 1, package.writer()), PrepareResult::Ok);
  const PreparedImage& copy = slots.at(3);
  ASSERT_EQ(copy.bytes.size(), 1048576u);
  EXPECT_EQ(copy.offset, 4096u);
  EXPECT_TRUE(std::equal(copy.bytes.begin(), copy.bytes.end(), package.view().imageArea().begin() + 4096));
  EXPECT_NE(copy.bytes.data(), package.writer().imageArea().data() + 4096);  // a copy, not the package
  EXPECT_EQ(copy.keyTable.data(), package.view().keyTable(1).data());
  EXPECT_EQ(copy.keySum, 181);
  EXPECT_TRUE(slots.at(2).empty());
}

TEST_F(ImagePreparation, ANewBatchReplacesTheSlotCopy) {
  ASSERT_TRUE(package.writer().setImageStart(0, 0));
  ASSERT_TRUE(package.writer().setImageSize(0, 70000));
  ASSERT_EQ(slots.prepare(0, 1, package.writer()), PrepareResult::Ok);
  ASSERT_EQ(slots.prepare(0, 0, package.writer()), PrepareResult::Ok);
  EXPECT_EQ(slots.at(0).bytes.size(), 70000u);
  EXPECT_EQ(slots.at(0).offset, 0u);
  EXPECT_EQ(slots.at(0).keyTable.data(), package.view().keyTable(0).data());
}

TEST_F(ImagePreparation, RefusesWhatLiesOutsideTheImageArea) {
  PackageWriter w = package.writer();
  ASSERT_TRUE(w.setImageStart(2, pkg::kImageAreaSize - 1000));
  ASSERT_TRUE(w.setImageSize(2, 1001));
  ASSERT_TRUE(w.setImageStart(3, 4000000000ull));
  ASSERT_TRUE(w.setImageSize(3, 4000000000ull));
  ASSERT_TRUE(w.setImageSize(0, 0));
  EXPECT_EQ(slots.prepare(0, 2, w), PrepareResult::OutsideImageArea);
  EXPECT_EQ(slots.prepare(0, 3, w), PrepareResult::OutsideImageArea);
  EXPECT_EQ(slots.prepare(0, 0, w), PrepareResult::EmptyImage);
  EXPECT_EQ(slots.prepare(0, 4, w), PrepareResult::NoSuchGroup);
  EXPECT_EQ(slots.prepare(0, -1, w), PrepareResult::NoSuchGroup);
  EXPECT_EQ(slots.prepare(16, 1, w), PrepareResult::NoSuchSlot);
  EXPECT_TRUE(slots.at(0).empty());
  // The last byte of the area is still inside.
  ASSERT_TRUE(w.setImageSize(2, 1000));
  EXPECT_EQ(slots.prepare(0, 2, w), PrepareResult::Ok);
}

TEST_F(ImagePreparation, DescramblingTouchesHandComputedPositions) {
  PackageWriter w = package.writer();
  std::fill(w.imageArea().begin(), w.imageArea().end(), uint8_t{0});
  auto table = w.keyTable(1);
  std::fill(table.begin(), table.end(), uint8_t{0});
  table[0] = 0x41;     // i = 0 (key byte) at 0 * 1024 + 0x01
  table[1] = 0xFF;     // i = 1 (table byte) at 1024 + 0x3F
  table[2] = 0x80;     // i = 2 (key byte) at 2048 + 0x00
  table[7] = 0x05;     // i = 7 (key byte) at 7168 + 0x05
  table[1023] = 0x7E;  // i = 1023 (table byte: 1023 mod 7 = 1) at 1047552 + 0x3E
  ASSERT_EQ(slots.prepare(0, 1, w), PrepareResult::Ok);
  PreparedImage& image = slots.at(0);
  descramblePreparedImage(image);

  const std::vector<std::pair<size_t, uint8_t>> expected = {
      {1, 0xB5}, {1087, 0xFF}, {2048, 0xB5}, {7173, 0xB5}, {1047614, 0x7E}};
  for (const auto& [position, value] : expected) EXPECT_EQ(image.bytes[position], value) << position;
  // Every other i with a zero table byte is XORed at the start of its stride
  // with 0 (table byte) or 0xB5 (key byte); nothing else changes.
  size_t changed = 0;
  for (size_t p = 0; p < image.bytes.size(); ++p) {
    if (image.bytes[p] == 0) continue;
    ++changed;
    EXPECT_TRUE(p % 1024 < 64) << p;
  }
  // Key-byte positions: i mod 7 in {0, 2} -> 293 of the 1024; plus the two
  // table-byte positions with a non-zero byte.
  EXPECT_EQ(changed, 293u + 2u);
}

TEST_F(ImagePreparation, DescramblingIsItsOwnInverseAndStaysInsideTheImage) {
  PackageWriter w = package.writer();
  // 1 MiB + 700: stride 1024, the partial last stride is never touched;
  // 600: stride 0, only the first 64 bytes are touched.
  for (uint32_t size : {1048576u + 700u, 70001u, 600u}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(w.setImageSize(1, size));
    ASSERT_EQ(slots.prepare(5, 1, w), PrepareResult::Ok);
    PreparedImage& image = slots.at(5);
    const std::vector<uint8_t> original = image.bytes;
    descramblePreparedImage(image);
    EXPECT_NE(image.bytes, original);
    const size_t stride = size / 1024;
    const size_t untouchedFrom = stride == 0 ? 64 : stride * 1024;
    EXPECT_TRUE(std::equal(image.bytes.begin() + long(untouchedFrom), image.bytes.end(), original.begin() + long(untouchedFrom)));
    descramblePreparedImage(image);
    EXPECT_EQ(image.bytes, original);
  }
}

}  // namespace
}  // namespace tarvo
