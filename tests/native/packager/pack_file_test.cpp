#include <gtest/gtest.h>

#include "packager/host_file.h"
#include "packager/pack_file.h"

namespace tarvo::packager {
namespace {

using namespace pkg;

PackageDescription oneImage() {
  std::vector<std::string> errors;
  auto d = parseDescription("options=00011010011001101011000000000000\ngroup.1.new_fw=VUD2\n", ".", errors);
  EXPECT_TRUE(errors.empty());
  d->groups[0].image = std::vector<uint8_t>(100000, 0x5A);
  return *d;
}

TEST(PackFile, FillsTheOneRegionOfAFile) {
  auto file = makeRegionHostFile(3000, 50);
  const PackOutcome outcome = packFile(file, oneImage());
  ASSERT_TRUE(outcome.errors.empty()) << outcome.errors.front();
  EXPECT_EQ(outcome.offset, 3000u);
  std::string error;
  const auto text = printFile(file, error);
  ASSERT_TRUE(text.has_value()) << error;
  EXPECT_EQ(text->rfind("region_offset=0xBB8\n", 0), 0u);
  EXPECT_NE(text->find("group.1.size=100000\n"), std::string::npos);
}

TEST(PackFile, RefusesFilesWithoutExactlyOneRegionAndLeavesThemAlone) {
  struct Case {
    const char* name;
    unsigned regions;
    const char* error;
  } cases[] = {{"no region", 0, "holds 0 package regions"}, {"two regions", 2, "holds 2 package regions"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = makeRegionHostFile(100, 100, c.regions);
    const auto before = file;
    const PackOutcome outcome = packFile(file, oneImage());
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_NE(outcome.errors[0].find(c.error), std::string::npos) << outcome.errors[0];
    EXPECT_TRUE(file == before);
    std::string error;
    EXPECT_FALSE(printFile(file, error).has_value());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(PackFile, AnInvalidPackageChangesNothing) {
  auto file = makeRegionHostFile(10, 10);
  const auto before = file;
  PackageDescription d = oneImage();
  d.options[0] = '8';  // mode 8
  EXPECT_FALSE(packFile(file, d).errors.empty());
  EXPECT_TRUE(file == before);
}

}  // namespace
}  // namespace tarvo::packager
