// A package in a heap buffer, starting as the template, with byte patching
// for malformed packages.
#pragma once
#include <cstring>
#include <string_view>
#include <vector>

#include "package/package.h"
#include "package/template_block.h"

namespace tarvo::test {

class PackageBuffer {
 public:
  PackageBuffer() : bytes_(pkg::kPackageSize, 0) {
    const auto block = templateParameterBlock();
    std::memcpy(bytes_.data(), block.data(), block.size());
  }
  // Writes `text` at `offset` (no NUL added).
  PackageBuffer& patch(size_t offset, std::string_view text) {
    std::memcpy(bytes_.data() + offset, text.data(), text.size());
    return *this;
  }
  PackageBuffer& patchOptions(std::string_view options) { return patch(pkg::kOptionsOffset, options); }
  PackageView view() const { return PackageView(PackageView::Bytes(bytes_.data(), pkg::kPackageSize)); }
  PackageWriter writer() { return PackageWriter(PackageWriter::Bytes(bytes_.data(), pkg::kPackageSize)); }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace tarvo::test
