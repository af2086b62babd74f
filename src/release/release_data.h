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

// Size of the flash profile store: 42 profiles, concatenated.
inline constexpr size_t kProfileStoreSize = 56814;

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
