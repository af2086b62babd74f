// The builder's work on a whole file: find its one region, fill it, list it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "packager/description.h"
#include "packager/printer.h"

namespace tarvo::packager {

// Offset of the one region of `file`; nothing (and `error` says why) when it
// holds none or more than one.
std::optional<size_t> locateSingleRegion(std::span<const uint8_t> file, std::string& error);

struct PackOutcome {
  std::vector<std::string> errors;  // empty on success
  size_t offset = 0;                // of the region that was filled
};

// Fills the one region of `file` from `description`. The package is built in
// a separate buffer and copied into `file` only when it is complete and
// valid: on any error `file` is left exactly as it was.
PackOutcome packFile(std::vector<uint8_t>& file, const PackageDescription& description);

// "region_offset=0x..." and the listing of printPackage; nothing (and `error`)
// when the file does not hold exactly one region.
std::optional<std::string> printFile(std::span<const uint8_t> file, std::string& error,
                                     PrintScope scope = PrintScope::All);

}  // namespace tarvo::packager
