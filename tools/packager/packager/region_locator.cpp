#include "packager/region_locator.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "package/package_layout.h"
#include "package/template_block.h"

namespace tarvo::packager {

using namespace pkg;

namespace {

bool labelAt(std::span<const uint8_t> block, size_t offset, std::string_view label) {
  return offset + label.size() <= block.size() && std::memcmp(block.data() + offset, label.data(), label.size()) == 0;
}

// "FW_CONSTRAINTS=" with its NUL: the label searched for first.
constexpr std::string_view kAnchor("FW_CONSTRAINTS=\0", 16);

}  // namespace

bool hasRegionLabels(std::span<const uint8_t> block) {
  if (block.size() < kParameterBlockSize) return false;
  if (!labelAt(block, kConstraintsLabelOffset, kAnchor) || !labelAt(block, kTrayLabelOffset, kTrayLabel) ||
      !labelAt(block, kOptionLabelOffset, kOptionLabel))
    return false;
  for (int g = 0; g < kGroupCount; ++g) {
    const auto start = imageStartLabel(g);
    const auto size = imageSizeLabel(g);
    const auto rev = newRevisionLabel(g);
    if (!labelAt(block, kImageStartFieldOffset + kImageStartFieldStride * size_t(g), {start.data(), start.size()}) ||
        !labelAt(block, kImageSizeFieldOffset + kImageSizeFieldStride * size_t(g), {size.data(), size.size()}) ||
        !labelAt(block, kNewRevisionFieldOffset + kNewRevisionFieldStride * size_t(g), {rev.data(), rev.size()}))
      return false;
  }
  return true;
}

std::vector<size_t> findPackageRegions(std::span<const uint8_t> file) {
  std::vector<size_t> found;
  const auto* anchor = reinterpret_cast<const uint8_t*>(kAnchor.data());
  const std::boyer_moore_horspool_searcher searcher(anchor, anchor + kAnchor.size());
  auto it = file.begin();
  for (;;) {
    it = std::search(it, file.end(), searcher);
    if (it == file.end()) break;
    const size_t at = size_t(it - file.begin());
    ++it;
    if (at < kConstraintsLabelOffset) continue;
    const size_t base = at - kConstraintsLabelOffset;
    if (file.size() - base < kPackageSize) continue;
    if (hasRegionLabels(file.subspan(base, kParameterBlockSize))) found.push_back(base);
  }
  return found;
}

}  // namespace tarvo::packager
