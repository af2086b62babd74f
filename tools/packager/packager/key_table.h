// Key tables of the package builder: read from a 1024-byte file or generated
// from a seed (the same table for the same seed in every build).
#pragma once
#include <array>
#include <cstdint>

#include "package/package_layout.h"

namespace tarvo::packager {

using KeyTable = std::array<uint8_t, pkg::kKeyTableSize>;

KeyTable keyTableFromSeed(uint32_t seed);

}  // namespace tarvo::packager
