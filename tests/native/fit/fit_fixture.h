// A package whose every record is a placeholder except what a test writes,
// and drive records filled as the ATAPI path fills them.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "atapi/drive_record.h"
#include "package/package.h"

namespace tarvo::test {

class FitPackage {
 public:
  // Record 0 of each group lets every drive through until a test writes it;
  // the placeholders in records 1..7 never match a drive.
  FitPackage() : bytes_(pkg::kPackageSize, 0) { writer().makeAllRecordsPlaceholders(); }
  PackageWriter writer() { return PackageWriter(PackageWriter::Bytes(bytes_.data(), pkg::kPackageSize)); }
  PackageView view() const { return PackageView(PackageView::Bytes(bytes_.data(), pkg::kPackageSize)); }

 private:
  std::vector<uint8_t> bytes_;
};

inline std::string padded(std::string_view text, size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

template <size_t N>
void put(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// A present drive with INQUIRY-style texts: vendor padded to 8, product to 16.
inline DriveRecord makeDrive(std::string_view vendor, std::string_view product, std::string_view revision,
                             std::string_view longRevision = "") {
  DriveRecord d{};
  put(d.vendor, padded(vendor, 8));
  put(d.product, padded(product, 16));
  put(d.idString, padded(vendor, 8) + padded(product, 16));
  put(d.revision, revision);
  put(d.longRevision, longRevision);
  d.present = 1;
  return d;
}

}  // namespace tarvo::test
