#include "release/release_data.h"

#include "release/placeholder_data.h"
#include "release/release_files.inc"

namespace tarvo::release {

#if TARVO_RELEASE_FILES

std::span<const uint8_t> profileStore() { return std::span<const uint8_t>(kProfileStoreFile, kProfileStoreSize); }

std::array<uint8_t, 4> handshakeMasks() {
  return {kHandshakeMaskFile[0], kHandshakeMaskFile[1], kHandshakeMaskFile[2], kHandshakeMaskFile[3]};
}

std::string_view downloadAccessCode() { return std::string_view(kAccessCodeFile, 9); }

std::span<const uint8_t> portLibraryImage() { return std::span<const uint8_t>(kPortLibraryFile, kPortLibrarySize); }
std::span<const uint8_t> portDriverImage() { return std::span<const uint8_t>(kPortDriverFile, kPortDriverSize); }

bool isPlaceholder() { return false; }

#else

std::span<const uint8_t> profileStore() { return placeholderProfileStore(); }
std::array<uint8_t, 4> handshakeMasks() { return placeholderHandshakeMasks(); }
std::string_view downloadAccessCode() { return placeholderAccessCode(); }
std::span<const uint8_t> portLibraryImage() { return {}; }
std::span<const uint8_t> portDriverImage() { return {}; }
bool isPlaceholder() { return true; }

#endif

}  // namespace tarvo::release
