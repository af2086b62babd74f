// Release data that the drive maker supplies and that this source tree does
// not hold: the flash profile store uploaded to the drives' controllers, the
// four masks of the post-flash handshake and the access code of the
// model-specific download, and the two images of the port-access library of
// the direct port path. A build takes them from a folder of release files
// (CMake cache variable TARVO_RELEASE_DATA_DIR); without one it carries
// generated placeholders, which the simulator shares, and knows that it does.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarvo::release {

// The flash profile store: 42 profiles, concatenated in profile order
// without gaps. The size of each, in profile order:
inline constexpr size_t kProfileCount = 42;
inline constexpr std::array<uint16_t, kProfileCount> kProfileSizes = {
    314,  452,  1280, 1280, 998,  796,  694,  698,  1280, 854,  830,  742,  946,  798,
    710,  942,  802,  986,  754,  2050, 1926, 1658, 1734, 1818, 1790, 1706, 1234, 1078,
    1122, 1138, 982,  1174, 1174, 1054, 2430, 2166, 2266, 2626, 2506, 2278, 2298, 2450};

// Offset of profile p in the store.
constexpr size_t profileOffset(size_t p) {
  size_t offset = 0;
  for (size_t i = 0; i < p && i < kProfileCount; ++i) offset += kProfileSizes[i];
  return offset;
}

inline constexpr size_t kProfileStoreSize = profileOffset(kProfileCount);
static_assert(kProfileStoreSize == 56814);

// The profile store (kProfileStoreSize bytes).
std::span<const uint8_t> profileStore();

// The four 8-bit masks of the post-flash handshake, in their order of use:
// [0] and [1] for the page bytes 32 and 33, [2] and [3] for the high and low
// answer bytes.
std::array<uint8_t, 4> handshakeMasks();

// The 9-character access code (eight upper-case letters and a digit) of the
// model-specific download-mode entry.
std::string_view downloadAccessCode();

// The port-access library (the DLL, kPortLibrarySize bytes) and its NT-line
// kernel driver (kPortDriverSize bytes). Empty in a build without release
// data: there is nothing to install, and the direct port path stays not ready.
inline constexpr size_t kPortLibrarySize = 65536;
inline constexpr size_t kPortDriverSize = 6080;
std::span<const uint8_t> portLibraryImage();
std::span<const uint8_t> portDriverImage();

// True when this build carries generated placeholders instead of release data:
// such a build must never send them to a real drive.
bool isPlaceholder();

}  // namespace tarvo::release
