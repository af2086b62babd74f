// Checks of a package's consistency. They report what is wrong and show
// nothing; an empty list means the package is sound. The startup checks the
// option characters first, and the transfer size and used groups after an
// image file may have replaced group 0; the builder checks everything.
#pragma once
#include <string>
#include <vector>

#include "package/package.h"

namespace tarvo {

enum class PackageFault {
  OptionNotDigit,      // `index`: option number 1..32
  ModeOutOfRange,      // option 1 above 7
  ImageCountOutOfRange,  // option 11 above 4
  TransferSizeOutOfRange,  // not 1..65536
  ImageEmpty,          // `index`: group 0..3, image size 0
  ImageOutsideArea,    // `index`: group 0..3, start + size past the image area
};

struct PackageProblem {
  PackageFault fault;
  int index;            // option number or group, -1 where neither applies
  std::string message;  // English, for logs and the builder
};

using PackageProblems = std::vector<PackageProblem>;

// Every option character is a decimal digit, mode is 0..7, imageCount 0..4.
PackageProblems checkOptionCharacters(const PackageView& package);

// Transfer size 1..65536; groups 0 .. imageCount-1 hold an image of size > 0
// that lies inside the image area. Groups beyond imageCount are not checked.
PackageProblems checkTransferAndImages(const PackageView& package, unsigned imageCount);

// Both, with imageCount taken from option 11 (when it is a digit 0..4).
PackageProblems validatePackage(const PackageView& package);

}  // namespace tarvo
