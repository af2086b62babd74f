#include "package/package_region.h"

#include "package/template_block.h"

namespace tarvo {

// The region's bytes: the template's parameter block followed by zero key
// tables and a zero image area. The non-zero constant initialiser places the
// whole array in .data (not .bss), so every byte of it is in the executable
// file, where the builder fills it.
struct PackageRegionStorage {
  uint8_t bytes[pkg::kPackageSize];
  constexpr PackageRegionStorage() : bytes{} {
    const auto block = templateParameterBlock();
    for (size_t i = 0; i < block.size(); ++i) bytes[i] = block[i];
  }
};

// External linkage and no const: the compiler must read the bytes at run time,
// since the builder changes them in the file after linking.
alignas(16) constinit PackageRegionStorage tarvoPackageRegion;

std::span<uint8_t, pkg::kPackageSize> packageRegion() {
  return std::span<uint8_t, pkg::kPackageSize>(tarvoPackageRegion.bytes, pkg::kPackageSize);
}

}  // namespace tarvo
