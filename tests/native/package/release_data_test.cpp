#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "release/placeholder_data.h"
#include "release/release_data.h"

namespace tarvo::release {
namespace {

TEST(ReleaseData, PlaceholderBuildCarriesStructuredStandIns) {
  ASSERT_TRUE(isPlaceholder());  // the tree's builds have no release data folder
  const auto store = profileStore();
  ASSERT_EQ(store.size(), kProfileStoreSize);
  EXPECT_EQ(profileOffset(2), 766u);
  EXPECT_EQ(profileOffset(41), 54364u);
  for (size_t p = 0; p < kProfileCount; ++p) {
    const std::string tag = "TARVO PLACEHOLDER PROFILE " + std::string(p < 10 ? "0" : "") + std::to_string(p);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(store.data() + profileOffset(p)), tag.size()), tag);
    // Profiles 2 and 3 end in six zero bytes; the others in generator bytes.
    const uint8_t* end = store.data() + profileOffset(p) + kProfileSizes[p];
    const bool zeroTail = std::all_of(end - 6, end, [](uint8_t b) { return b == 0; });
    EXPECT_EQ(zeroTail, p == 2 || p == 3) << p;
  }
  // Same bytes on every call (and in every build: a fixed generator).
  EXPECT_EQ(profileStore().data(), store.data());

  const std::string_view code = downloadAccessCode();
  ASSERT_EQ(code.size(), 9u);
  for (size_t i = 0; i < 8; ++i) EXPECT_TRUE(code[i] >= 'A' && code[i] <= 'Z') << code;
  EXPECT_TRUE(code[8] >= '0' && code[8] <= '9') << code;
  EXPECT_EQ(handshakeMasks(), placeholderHandshakeMasks());
  // No stand-in for the port-access library: nothing a build could install.
  EXPECT_TRUE(portLibraryImage().empty());
  EXPECT_TRUE(portDriverImage().empty());
}

}  // namespace
}  // namespace tarvo::release
