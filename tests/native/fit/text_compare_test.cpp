// The portable word-sort comparison and the ordinal comparison. The full
// agreement with CompareStringA is checked under Wine (tests/win32/compare).
#include <gtest/gtest.h>

#include "os/text_compare.h"

namespace tarvo {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(TextCompare, WordSortAndOrdinal) {
  struct Case {
    const char* a;
    const char* b;
    int wordSort;
    int ordinal;
  };
  const Case cases[] = {
      {"a2", "A1", 1, 1},       // weights first, case after: 2 > 1
      {"a1", "A1", -1, 1},      // lower case before upper case
      {"Z1", "Y2", 1, 1},
      {"B100", "a000", 1, -1},  // letters ignore case at first; bytes do not
      {"~", "0", -1, 1},        // punctuation before digits
      {"+", "!", 1, 1},         // the symbols + < = > after the punctuation
      {"9", "a", -1, -1},
      {"coop", "co-op", -1, 1}, // the hyphen counts only when all else is equal
      {"ab-", "a-b", -1, 1},    // an earlier hyphen sorts later
      {"'", "-", -1, -1},
      {"", "-", -1, -1},
      {"B10", "B100", -1, -1},  // prefix first
      {"\x80", "z", 1, 1},      // outside printable ASCII: after the letters, unsigned bytes
      {"UFY1", "UFY1", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(compareWordSort(c.a, c.b)), c.wordSort) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(compareWordSort(c.b, c.a)), -c.wordSort) << c.b << " vs " << c.a;
    EXPECT_EQ(sign(compareOrdinal(c.a, c.b)), c.ordinal) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace tarvo
