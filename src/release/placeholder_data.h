// Generated stand-ins for the release data, the same in every build: a build
// without the drive maker's files carries them, and the simulator uses them
// to play the drive side.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarvo::release {

inline constexpr size_t kProfileCount = 42;

// Size of each flash profile in the store, in profile order; the profiles
// lie one after another without gaps.
inline constexpr std::array<uint16_t, kProfileCount> kProfileSizes = {
    314,  452,  1280, 1280, 998,  796,  694,  698,  1280, 854,  830,  742,  946,  798,
    710,  942,  802,  986,  754,  2050, 1926, 1658, 1734, 1818, 1790, 1706, 1234, 1078,
    1122, 1138, 982,  1174, 1174, 1054, 2430, 2166, 2266, 2626, 2506, 2278, 2298, 2450};

// Offset of profile p in the store.
constexpr size_t profileOffset(size_t p) {
  size_t offset = 0;
  for (size_t i = 0; i < p; ++i) offset += kProfileSizes[i];
  return offset;
}
static_assert(profileOffset(kProfileCount) == 56814);

// Placeholder profile p: the text "TARVO PLACEHOLDER PROFILE nn" (nn decimal),
// then bytes of a generator seeded with p; profiles 2 and 3 end in six zero
// bytes, as their uploads leave the last six bytes out.
std::span<const uint8_t> placeholderProfileStore();
std::array<uint8_t, 4> placeholderHandshakeMasks();
std::string_view placeholderAccessCode();

}  // namespace tarvo::release
