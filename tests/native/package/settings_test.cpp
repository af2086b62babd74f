#include <gtest/gtest.h>

#include "package/settings.h"
#include "package_fixture.h"

namespace tarvo {
namespace {

using test::PackageBuffer;

GlobalSettings decode(std::string_view options, std::optional<OptionConversionError>* error = nullptr) {
  PackageBuffer buf;
  buf.patchOptions(options);
  GlobalSettings s;
  auto e = decodeSettings(buf.writer(), s);
  if (error) *error = e;
  else EXPECT_FALSE(e.has_value()) << options;
  return s;
}

TEST(Settings, EachOptionLandsInItsField) {
  // Option n holds a distinct digit where the field is a number; flags get
  // '0' (off) or another digit (on).
  const GlobalSettings s = decode("62057300294100300010800000000000");
  EXPECT_EQ(s.mode, 6);
  EXPECT_EQ(s.language, 2);
  EXPECT_EQ(s.askBeforeDowngrade, 1);   // '5'
  EXPECT_EQ(s.checkDiscAndTray, 1);     // '7'
  EXPECT_EQ(s.wholeFlash, 1);           // '3'
  EXPECT_EQ(s.offerRestart, 0);
  EXPECT_EQ(s.unattended, 0);
  EXPECT_EQ(s.exitWhenDone, 1);         // '2'
  EXPECT_EQ(s.noticeStyle, 9);
  EXPECT_EQ(s.imageCount, 4);
  EXPECT_EQ(s.useMtkPath, 1);
  EXPECT_EQ(s.listMatchedOnly, 0);
  EXPECT_EQ(s.showSuccess, 0);
  EXPECT_EQ(s.restartDialog, 1);        // '3'
  EXPECT_EQ(s.askBeforeSameVersion, 0);
  EXPECT_EQ(s.skipSameVersion, 0);
  EXPECT_EQ(s.verifyAfterFlash, 1);
  EXPECT_EQ(s.checkBattery, 0);
  EXPECT_EQ(s.useSerialPath, 1);        // '8'
}

TEST(Settings, FlagsAreOnForEveryNonZeroDigit) {
  for (char d = '0'; d <= '9'; ++d) {
    std::string options(32, '0');
    for (int n : {4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 17, 18, 19, 20, 21}) options[size_t(n - 1)] = d;
    const GlobalSettings s = decode(options);
    const uint8_t on = d != '0';
    for (uint8_t f : {s.askBeforeDowngrade, s.checkDiscAndTray, s.wholeFlash, s.offerRestart, s.unattended,
                      s.exitWhenDone, s.useMtkPath, s.listMatchedOnly, s.showSuccess, s.restartDialog,
                      s.askBeforeSameVersion, s.skipSameVersion, s.verifyAfterFlash, s.checkBattery,
                      s.useSerialPath})
      EXPECT_EQ(f, on) << d;
  }
}

TEST(Settings, OptionsWithoutEffectChangeNothing) {
  const std::string base = "10011010010001101011000000000000";
  GlobalSettings a = decode(base);
  std::string other = base;
  for (int n : {3, 16, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}) other[size_t(n - 1)] = '9';
  GlobalSettings b = decode(other);
  a.currentImage = b.currentImage = nullptr;  // each decode had its own buffer
  EXPECT_TRUE(a == b);
  // They are not converted at all: a non-digit there is no error.
  other[2] = 'x';
  other[31] = '\0';
  std::optional<OptionConversionError> error;
  decode(other, &error);
  EXPECT_FALSE(error.has_value());
}

TEST(Settings, NonDigitStopsTheDecodingWithItsOption) {
  struct Case {
    int option;
    char character;
  } cases[] = {{1, 'A'}, {5, ' '}, {11, '\0'}, {21, '/'}, {10, ':'}};
  for (const Case& c : cases) {
    std::string options(32, '1');
    options[size_t(c.option - 1)] = c.character;
    GlobalSettings s;
    s.useSerialPath = 7;  // a field after every option: left alone
    PackageBuffer buf;
    buf.patchOptions(options);
    const auto error = decodeSettings(buf.writer(), s);
    ASSERT_TRUE(error.has_value()) << c.option;
    EXPECT_EQ(error->option, c.option);
    EXPECT_EQ(error->character, c.character);
    EXPECT_EQ(s.mode, c.option > 1 ? 1 : 0);  // options before the bad one are decoded
    EXPECT_EQ(s.useSerialPath, 7);
    EXPECT_EQ(s.currentImage, nullptr);
  }
}

TEST(Settings, TrayCyclesAndCurrentImageComeFromThePackage) {
  PackageBuffer buf;
  buf.patch(pkg::kTrayCyclesOffset, "12");
  GlobalSettings s;
  s.currentImageSize = 55;
  s.currentImageOffset = 66;
  ASSERT_FALSE(decodeSettings(buf.writer(), s).has_value());
  EXPECT_EQ(s.trayCycles, 12);
  EXPECT_EQ(s.currentImageSize, 0);
  EXPECT_EQ(s.currentImageOffset, 0);
  EXPECT_EQ(s.currentImage, buf.bytes().data() + pkg::kImageAreaOffset);
}

TEST(Settings, CodePageOfTheLanguage) {
  struct Case {
    int32_t language;
    unsigned codePage;
  } cases[] = {{1, 950}, {2, 932}, {0, 1252}, {3, 1252}, {9, 1252}, {-1, 1252}};
  for (const Case& c : cases) EXPECT_EQ(codePageForLanguage(c.language), c.codePage) << c.language;
}

}  // namespace
}  // namespace tarvo
