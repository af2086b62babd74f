// Finding package regions in a file by their fixed labels at their fixed
// offsets (the same in the Linux and the Windows executable).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tarvo::packager {

// Offsets of every complete region in `file`: each one has all its labels
// ("FW_CONSTRAINTS=", "TRAY_OUT_IN_NO=", "PARA_OPT=", "BIN_START1=" ..
// "BIN_START4=", "BIN_SIZE1=" .. "BIN_SIZE4=", "NEW_FW1=" .. "NEW_FW4=") at
// their offsets, and the whole package size lies inside the file.
std::vector<size_t> findPackageRegions(std::span<const uint8_t> file);

// True when the labels of a region are all at their offsets in `block`
// (at least the parameter block's size).
bool hasRegionLabels(std::span<const uint8_t> block);

}  // namespace tarvo::packager
