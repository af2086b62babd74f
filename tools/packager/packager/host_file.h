// Files that hold package regions, for tests: a stand-in for an executable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvo::packager {

// `leading` filler bytes, then `regions` template regions (the template's
// parameter block, zero key tables and image area), each followed by
// `between` filler bytes (not after the last), then `trailing` filler bytes.
// The filler is a fixed non-zero pattern.
std::vector<uint8_t> makeRegionHostFile(size_t leading, size_t trailing, unsigned regions = 1, size_t between = 64);

}  // namespace tarvo::packager
