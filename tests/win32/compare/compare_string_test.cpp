// compareWordSort (what the Linux build uses for compareText) must order
// texts as CompareStringA with the user's default locale and no flags does.
// The reference is the system's own call; on Windows compareText is that call.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "os/text_compare.h"

namespace tarvo {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

int systemCompare(const std::string& a, const std::string& b) {
  const int r = CompareStringA(LOCALE_USER_DEFAULT, 0, a.c_str(), int(a.size()), b.c_str(), int(b.size()));
  EXPECT_NE(r, 0) << "CompareStringA failed for [" << a << "] [" << b << "]";
  return r - CSTR_EQUAL;
}

// Reports every disagreement, at most a screenful.
void expectAgreement(const std::vector<std::string>& texts) {
  int differences = 0;
  for (const auto& a : texts) {
    for (const auto& b : texts) {
      const int expected = sign(systemCompare(a, b));
      const int emulated = sign(compareWordSort(a, b));
      if (expected != emulated && ++differences <= 20) {
        ADD_FAILURE() << "[" << a << "] vs [" << b << "]: system " << expected << ", emulation " << emulated;
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(WordSortAgainstCompareStringA, EveryPairOfPrintableCharacters) {
  std::vector<std::string> singles;
  for (int c = 0x20; c < 0x7F; ++c) singles.emplace_back(1, char(c));
  expectAgreement(singles);  // 95 x 95 pairs
}

TEST(WordSortAgainstCompareStringA, RevisionLikeTexts) {
  std::vector<std::string> texts = {
      "",        "-",       "'",       "A",       "a",       "1",       "!",      "~",       ".",
      "A1",      "a2",      "a1",      "A2",      "UFY1",    "ufy1",    "UFY!",   "UFY~",    "UFY3",
      "UFT5",    "UFZ1",    "VUD2",    "vud2",    "AB12",    "ab12",    "Y2",     "Z1",      "y2",
      "AB12.XY", "AB12-XZ", "AB12.YA", "AB12.XZ", "AB12-XY", "AB12XY",  "AB-12",  "A-B12",   "-AB12",
      "AB12-",   "AB1-2",   "AB'12",   "AB12'X",  "1.00",    "1-00",    "1.0-0",  "1.0.0",   "co-op",
      "coop",    "CO-OP",   "Co-op",   "a-b-c",   "a--bc",   "ab-c",    "-abc",   "abc-",    "A.B-C",
      "QS!-",    "QS~-",    "QS.~",    "T1.1",    "V2~",     "1A2b3C4", "z~Z!z-", "!!!!!!!", "~~~~~~~"};
  // Revision-like texts of one to seven characters from a fixed seed.
  const std::string alphabet = "AaBbTtVvXxYyZz0129!~-.";
  std::mt19937 random(20261213);
  for (int i = 0; i < 120; ++i) {
    std::string text;
    const int length = 1 + int(random() % 7);
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  expectAgreement(texts);
}

TEST(WordSortAgainstCompareStringA, CompareTextIsTheSystemCall) {
  struct Case {
    const char* a;
    const char* b;
  };
  const Case cases[] = {{"", ""}, {"", "-"}, {"a2", "A1"}, {"A1", "a2"}, {"ab", "ab"}, {"co-op", "coop"}, {"AB", "ab"}};
  for (const auto& c : cases) {
    EXPECT_EQ(sign(compareText(c.a, c.b)), sign(systemCompare(c.a, c.b))) << c.a << " vs " << c.b;
  }
  // An empty view without an address is an empty text.
  EXPECT_EQ(compareText(std::string_view(), std::string_view()), 0);
  EXPECT_LT(compareText(std::string_view(), "a"), 0);
}

}  // namespace
}  // namespace tarvo
