// A readable listing of a package, for `tarvo-pack print`.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "package/package.h"

namespace tarvo::packager {

// What a listing shows: every group and record, or the groups the package
// uses (its image count) and the records that are filled (not placeholders).
enum class PrintScope { All, Used };

// Every field through the accessors, texts converted from the package's code
// page to UTF-8 (bytes that do not convert are shown as \xNN), each image's
// CRC-32 as stored, and the problems validation finds. With Used, a last
// comment line counts what was left out.
std::string printPackage(const PackageView& package, PrintScope scope = PrintScope::All);

// CRC-32 (IEEE 802.3, as zlib computes it).
uint32_t crc32(std::span<const uint8_t> bytes);

}  // namespace tarvo::packager
