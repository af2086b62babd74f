// Filling a package region from a description.
#pragma once
#include <string>
#include <vector>

#include "package/package.h"
#include "packager/description.h"

namespace tarvo::packager {

// Writes the whole package described into `package` (starting from the
// template: earlier contents are replaced), scrambling each image that is not
// stored plain with its key table. Returns what is wrong, empty on success;
// the package is then also valid (validatePackage). On failure the bytes of
// `package` are unspecified: write them nowhere.
std::vector<std::string> fillPackage(const PackageDescription& description, PackageWriter package);

}  // namespace tarvo::packager
