#include <gtest/gtest.h>

#include "package/codepage.h"

namespace tarvo {
namespace {

TEST(CodePage, ConvertsBothWays) {
  struct Case {
    unsigned codePage;
    std::string utf8;
    std::string encoded;
  } cases[] = {
      {950, "光碟機", "\xA5\xFA\xBA\xD0\xBE\xF7"},
      {932, "ドライブ", "\x83\x68\x83\x89\x83\x43\x83\x75"},
      {1252, "Café €5", "Caf\xE9 \x80" "5"},
      {1252, "", ""},
      {950, "MERU DVD RW QT-M41B", "MERU DVD RW QT-M41B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const auto encoded = utf8ToCodePage(c.utf8, c.codePage);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, c.encoded);
    const auto back = codePageToUtf8(c.encoded, c.codePage);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.utf8);
  }
}

TEST(CodePage, RefusesWhatTheCodePageCannotHold) {
  EXPECT_FALSE(utf8ToCodePage("光碟機", 1252).has_value());
  EXPECT_FALSE(utf8ToCodePage("Ελλάδα", 932).has_value());
  EXPECT_FALSE(utf8ToCodePage("bad \xC3", 1252).has_value());     // cut UTF-8 sequence
  EXPECT_FALSE(codePageToUtf8("\xA5", 950).has_value());           // cut double-byte character
  EXPECT_FALSE(codePageToUtf8("ok \x83", 932).has_value());
}

}  // namespace
}  // namespace tarvo
