#include "update/image_preparation.h"

#include "package/scramble.h"

namespace tarvo {

PrepareResult ImageSlots::prepare(int slot, int group, const PackageWriter& package) {
  if (slot < 0 || slot >= kImageSlots) return PrepareResult::NoSuchSlot;
  if (group < 0 || group >= pkg::kGroupCount) return PrepareResult::NoSuchGroup;
  const PackageView view = package.view();
  const uint32_t size = view.imageSize(group);
  const uint32_t start = view.imageStart(group);
  if (size == 0) return PrepareResult::EmptyImage;
  if (uint64_t(start) + size > pkg::kImageAreaSize) return PrepareResult::OutsideImageArea;

  PreparedImage& copy = slots_[size_t(slot)];
  const auto image = view.imageArea().subspan(start, size);
  copy.bytes.assign(image.begin(), image.end());
  copy.offset = start;
  copy.keyTable = view.keyTable(group);
  copy.keySum = view.keySum(group);
  return PrepareResult::Ok;
}

void descramblePreparedImage(PreparedImage& image) {
  if (image.bytes.empty() || image.keyTable.size() != pkg::kKeyTableSize) return;
  descrambleImage(image.bytes, image.keyTable.first<pkg::kKeyTableSize>(), uint8_t(image.keySum & 0xFF));
}

}  // namespace tarvo
