#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "package/package_region.h"
#include "packager/host_file.h"
#include "packager/region_locator.h"

namespace tarvo::packager {
namespace {

using namespace pkg;

TEST(RegionLocator, FindsEveryCompleteRegion) {
  struct Case {
    const char* name;
    size_t leading, trailing;
    unsigned regions;
    size_t between;
  } cases[] = {
      {"none", 5000, 0, 0, 0},
      {"one at the start", 0, 0, 1, 0},
      {"one inside", 12345, 777, 1, 0},
      {"two", 100, 100, 2, 333},
      {"two back to back", 0, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = makeRegionHostFile(c.leading, c.trailing, c.regions, c.between);
    std::vector<size_t> expected;
    for (unsigned r = 0; r < c.regions; ++r) expected.push_back(c.leading + r * (kPackageSize + c.between));
    EXPECT_EQ(findPackageRegions(file), expected);
  }
}

TEST(RegionLocator, IgnoresIncompleteRegions) {
  struct Case {
    const char* name;
    size_t offset;  // in the region
    const char* replacement;
  } cases[] = {
      {"FW_CONSTRAINTS= without NUL", 0x0DE + 15, "X"},
      {"TRAY_OUT_IN_NO=", 0x100, "t"},
      {"PARA_OPT=", 0x712 + 8, "-"},
      {"BIN_START3=", 0x73C + 44 + 9, "4"},
      {"BIN_SIZE4=", 0x794 + 63, "b"},
      {"NEW_FW2=", 0x7E8 + 16 + 6, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = makeRegionHostFile(64, 64);
    std::memcpy(file.data() + 64 + c.offset, c.replacement, 1);
    EXPECT_TRUE(findPackageRegions(file).empty());
  }
  // Labels anywhere else, and a region cut short by the end of the file.
  auto cut = makeRegionHostFile(10, 0);
  cut.resize(cut.size() - 1);
  EXPECT_TRUE(findPackageRegions(cut).empty());
  std::vector<uint8_t> labels(0x1000, 0);
  std::memcpy(labels.data() + 0x0DE, "FW_CONSTRAINTS=", 16);
  EXPECT_TRUE(findPackageRegions(labels).empty());
  EXPECT_TRUE(findPackageRegions({}).empty());
}

#if defined(__linux__)
TEST(RegionLocator, ThisExecutableHoldsItsRegionInTheFile) {
  // The region lies in initialised data: its bytes are in the ELF file, once.
  // (The package builder linked into this test carries the template's
  // parameter block as constant data too, which some compilers emit as a copy
  // with the same labels; only the region itself is followed by its key
  // tables and image area.)
  std::ifstream in("/proc/self/exe", std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto memory = packageRegion();
  int same = 0;
  for (size_t at : findPackageRegions(file))
    if (at + kPackageSize <= file.size() && std::memcmp(file.data() + at, memory.data(), kPackageSize) == 0) ++same;
  EXPECT_EQ(same, 1);
}
#endif

}  // namespace
}  // namespace tarvo::packager
