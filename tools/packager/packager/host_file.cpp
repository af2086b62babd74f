#include "packager/host_file.h"

#include "package/template_block.h"

namespace tarvo::packager {

namespace {

void appendFiller(std::vector<uint8_t>& out, size_t count) {
  for (size_t i = 0; i < count; ++i) out.push_back(uint8_t(0x90 + (out.size() * 7) % 61));
}

}  // namespace

std::vector<uint8_t> makeRegionHostFile(size_t leading, size_t trailing, unsigned regions, size_t between) {
  std::vector<uint8_t> out;
  appendFiller(out, leading);
  const auto block = templateParameterBlock();
  for (unsigned r = 0; r < regions; ++r) {
    if (r > 0) appendFiller(out, between);
    out.insert(out.end(), block.begin(), block.end());
    out.resize(out.size() + pkg::kPackageSize - block.size(), 0);
  }
  appendFiller(out, trailing);
  return out;
}

}  // namespace tarvo::packager
