// Generated stand-ins for the release data, the same in every build: a build
// without the drive maker's files carries them, and the simulator uses them
// to play the drive side.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "release/release_data.h"

namespace tarvo::release {

// Placeholder profile p: the text "TARVO PLACEHOLDER PROFILE nn" (nn decimal),
// then bytes of a generator seeded with p; profiles 2 and 3 end in six zero
// bytes, as their uploads leave the last six bytes out.
std::span<const uint8_t> placeholderProfileStore();
std::array<uint8_t, 4> placeholderHandshakeMasks();
std::string_view placeholderAccessCode();

}  // namespace tarvo::release
