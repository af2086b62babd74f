#include <gtest/gtest.h>

#include <functional>

#include "package/validation.h"
#include "package_fixture.h"

namespace tarvo {
namespace {

using namespace pkg;
using test::PackageBuffer;

// A sound package with two images: group 1 at 0 (1000 bytes), group 2 at the end of the area.
PackageBuffer soundPackage() {
  PackageBuffer buf;
  buf.patchOptions("00011010012001101011000000000000");
  auto w = buf.writer();
  w.setImageStart(0, 0);
  w.setImageSize(0, 1000);
  w.setImageStart(1, kImageAreaSize - 10);
  w.setImageSize(1, 10);
  return buf;
}

std::vector<PackageFault> faults(const PackageProblems& problems) {
  std::vector<PackageFault> out;
  for (const auto& p : problems) out.push_back(p.fault);
  return out;
}

TEST(Validation, MalformedPackages) {
  using F = PackageFault;
  struct Case {
    const char* name;
    std::function<void(PackageBuffer&)> patch;
    std::vector<PackageFault> expected;
    std::vector<int> indexes;
  } cases[] = {
      {"sound", [](PackageBuffer&) {}, {}, {}},
      {"option 7 a letter", [](PackageBuffer& b) { b.patch(kOptionsOffset + 6, "x"); }, {F::OptionNotDigit}, {7}},
      {"option 32 NUL", [](PackageBuffer& b) { b.patch(kOptionsOffset + 31, std::string(1, '\0')); },
       {F::OptionNotDigit}, {32}},
      {"option 3 without effect, still checked", [](PackageBuffer& b) { b.patch(kOptionsOffset + 2, "-"); },
       {F::OptionNotDigit}, {3}},
      {"mode 8", [](PackageBuffer& b) { b.patch(kOptionsOffset, "8"); }, {F::ModeOutOfRange}, {1}},
      {"mode 7 fine", [](PackageBuffer& b) { b.patch(kOptionsOffset, "7"); }, {}, {}},
      {"image count 5", [](PackageBuffer& b) { b.patch(kOptionsOffset + 10, "5"); }, {F::ImageCountOutOfRange},
       {11}},
      {"image count 0: no group checked",
       [](PackageBuffer& b) {
         b.patch(kOptionsOffset + 10, "0");
         b.writer().setImageSize(0, 0);
       },
       {}, {}},
      {"transfer size 0", [](PackageBuffer& b) { b.patch(kTransferSizeOffset, std::string_view("0\0\0\0", 4)); }, {F::TransferSizeOutOfRange},
       {-1}},
      {"transfer size not a number", [](PackageBuffer& b) { b.patch(kTransferSizeOffset, "abc"); },
       {F::TransferSizeOutOfRange}, {-1}},
      {"transfer size 65536 fine", [](PackageBuffer& b) { b.patch(kTransferSizeOffset, "65536\0"); }, {}, {}},
      {"transfer size 65537", [](PackageBuffer& b) { b.patch(kTransferSizeOffset, "65537\0"); },
       {F::TransferSizeOutOfRange}, {-1}},
      {"group 1 empty", [](PackageBuffer& b) { b.writer().setImageSize(0, 0); }, {F::ImageEmpty}, {0}},
      {"group 2 one byte past the area", [](PackageBuffer& b) { b.writer().setImageSize(1, 11); },
       {F::ImageOutsideArea}, {1}},
      {"group 2 size digits garbage", [](PackageBuffer& b) { b.patch(imageSizeDigitsOffset(1), "x"); },
       {F::ImageEmpty}, {1}},
      {"group 1 start past the area, huge size",
       [](PackageBuffer& b) {
         b.writer().setImageStart(0, 9999999999ull);
         b.writer().setImageSize(0, 9999999999ull);
       },
       {F::ImageOutsideArea}, {0}},
      {"group 3 beyond image count is not checked",
       [](PackageBuffer& b) {
         b.writer().setImageStart(2, 9999999999ull);
         b.writer().setImageSize(2, 0);
       },
       {}, {}},
      {"several at once",
       [](PackageBuffer& b) {
         b.patch(kOptionsOffset, "9");
         b.patch(kTransferSizeOffset, std::string_view("0\0\0\0", 4));
         b.writer().setImageSize(0, 0);
       },
       {F::ModeOutOfRange, F::TransferSizeOutOfRange, F::ImageEmpty}, {1, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackageBuffer buf = soundPackage();
    c.patch(buf);
    const PackageProblems problems = validatePackage(buf.view());
    EXPECT_EQ(faults(problems), c.expected);
    std::vector<int> indexes;
    for (const auto& p : problems) {
      indexes.push_back(p.index);
      EXPECT_FALSE(p.message.empty());
    }
    EXPECT_EQ(indexes, c.indexes);
  }
}

TEST(Validation, SplitChecksForTheStartup) {
  PackageBuffer buf = soundPackage();
  buf.patch(kOptionsOffset + 4, "?");
  buf.writer().setImageSize(1, 0);
  EXPECT_EQ(faults(checkOptionCharacters(buf.view())), std::vector<PackageFault>{PackageFault::OptionNotDigit});
  // After an image file replaced group 0, imageCount is 1: group 2 no longer counts.
  EXPECT_TRUE(checkTransferAndImages(buf.view(), 1).empty());
  EXPECT_EQ(faults(checkTransferAndImages(buf.view(), 2)), std::vector<PackageFault>{PackageFault::ImageEmpty});
  // An image count above 4 checks the four groups there are.
  EXPECT_EQ(checkTransferAndImages(buf.view(), 9).size(), 3u);
}

TEST(Validation, TheTemplateFailsOnlyForWantOfAnImage) {
  PackageBuffer buf;
  EXPECT_TRUE(validatePackage(buf.view()).empty());  // option 11 is 0: nothing to check
  buf.patch(kOptionsOffset + 10, "1");
  EXPECT_EQ(faults(validatePackage(buf.view())), std::vector<PackageFault>{PackageFault::ImageEmpty});
}

}  // namespace
}  // namespace tarvo
