#include "packager/pack_file.h"

#include <algorithm>
#include <cstdio>

#include "package/package.h"
#include "packager/builder.h"
#include "packager/printer.h"
#include "packager/region_locator.h"

namespace tarvo::packager {

std::optional<size_t> locateSingleRegion(std::span<const uint8_t> file, std::string& error) {
  const auto regions = findPackageRegions(file);
  if (regions.size() == 1) return regions.front();
  error = "the file holds " + std::to_string(regions.size()) + " package regions; exactly one is needed";
  return std::nullopt;
}

PackOutcome packFile(std::vector<uint8_t>& file, const PackageDescription& description) {
  PackOutcome outcome;
  std::string error;
  const auto offset = locateSingleRegion(file, error);
  if (!offset) {
    outcome.errors.push_back(error);
    return outcome;
  }
  std::vector<uint8_t> region(file.begin() + std::ptrdiff_t(*offset),
                              file.begin() + std::ptrdiff_t(*offset + pkg::kPackageSize));
  outcome.errors = fillPackage(description, PackageWriter(PackageWriter::Bytes(region.data(), region.size())));
  if (outcome.errors.empty()) {
    std::copy(region.begin(), region.end(), file.begin() + std::ptrdiff_t(*offset));
    outcome.offset = *offset;
  }
  return outcome;
}

std::optional<std::string> printFile(std::span<const uint8_t> file, std::string& error, PrintScope scope) {
  const auto offset = locateSingleRegion(file, error);
  if (!offset) return std::nullopt;
  char head[48];
  std::snprintf(head, sizeof head, "region_offset=0x%zX\n", *offset);
  return head + printPackage(PackageView(PackageView::Bytes(file.data() + *offset, pkg::kPackageSize)), scope);
}

}  // namespace tarvo::packager
