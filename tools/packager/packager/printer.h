// A readable listing of a package, for `tarvo-pack print`.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "package/package.h"

namespace tarvo::packager {

// Every field through the accessors, texts converted from the package's code
// page to UTF-8 (bytes that do not convert are shown as \xNN), each image's
// CRC-32 as stored, and the problems validation finds.
std::string printPackage(const PackageView& package);

// CRC-32 (IEEE 802.3, as zlib computes it).
uint32_t crc32(std::span<const uint8_t> bytes);

}  // namespace tarvo::packager
