// Which command positions the matrix injects at: every one where the log is
// short enough for the full run, else the first and last commands (ten in
// the full run, three in the sample) and a spread between, each once and in
// order.
#include <algorithm>

#include "fault_matrix.h"

namespace tarvo::test {
namespace {

TEST(FaultMatrixPositions, EndsAlwaysSpreadBetweenEachOnce) {
  struct Case {
    uint64_t length;
    bool full;
    size_t expected;  // positions
    Sample sample = {};
  };
  const Case cases[] = {{1, false, 1},       {15, false, 10},      {25, false, 12},
                        {1000, false, 12},   {100000, false, 12},  {3000, true, 3000},
                        {3001, true, 1511},  {5, true, 5},         {2000, false, 22, {10, 2}},
                        {15, false, 15, {10, 2}}, {3000, true, 3000, {10, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.full ? " full" : " sampled") + " " + std::to_string(c.sample.ends));
    const std::vector<uint64_t> p = positionsFor(c.length, c.full, c.sample);
    EXPECT_EQ(p.size(), c.expected);
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
    EXPECT_EQ(std::adjacent_find(p.begin(), p.end()), p.end()) << "a position twice";
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.front(), 1u);
    EXPECT_EQ(p.back(), c.length);
    const uint64_t ends = c.full ? 10 : c.sample.ends;
    for (uint64_t i = 1; i <= std::min(ends, c.length); ++i) {
      EXPECT_TRUE(std::binary_search(p.begin(), p.end(), i)) << i;
      EXPECT_TRUE(std::binary_search(p.begin(), p.end(), c.length + 1 - i)) << c.length + 1 - i;
    }
  }
  EXPECT_TRUE(positionsFor(0, true).empty());
}

}  // namespace
}  // namespace tarvo::test
