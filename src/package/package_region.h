// The package region: one writable byte array of kPackageSize bytes in the
// executable's initialised data, filled by the package builder after linking.
// The program reads it in place.
#pragma once
#include <cstdint>
#include <span>

#include "package/package_layout.h"

namespace tarvo {

// Base of the process's package region (kPackageSize bytes).
std::span<uint8_t, pkg::kPackageSize> packageRegion();

}  // namespace tarvo
