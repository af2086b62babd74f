// The per-drive copy of a group's firmware image and its descrambling.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "package/package.h"

namespace tarvo {

// One drive's image copy as a worker receives it.
struct PreparedImage {
  std::vector<uint8_t> bytes;                     // exactly the group's image size
  uint32_t offset = 0;                            // where it starts in the image area
  std::span<const uint8_t> keyTable;              // the group's key table in the package
  int32_t keySum = 0;                             // only its low 8 bits are used
  bool empty() const { return bytes.empty(); }
};

enum class PrepareResult {
  Ok,
  NoSuchGroup,      // group outside 0..3
  NoSuchSlot,       // slot outside 0..15
  EmptyImage,       // the group's image size is 0
  OutsideImageArea, // start + size runs past the image area
};

inline constexpr int kImageSlots = 16;

// The image copies of a batch, one slot per drive; a slot keeps its copy
// until the next batch prepares it again.
class ImageSlots {
 public:
  // Copies image `group` of `package` into `slot`, with its offset and key
  // table: the copy carries everything its worker needs. On a refusal
  // nothing changes.
  PrepareResult prepare(int slot, int group, const PackageWriter& package);

  PreparedImage& at(int slot) { return slots_[size_t(slot)]; }
  const PreparedImage& at(int slot) const { return slots_[size_t(slot)]; }

 private:
  std::array<PreparedImage, kImageSlots> slots_;
};

// The worker's step: descrambles the copy in place with its key table and
// the low 8 bits of its key sum (the package's one scrambling loop).
void descramblePreparedImage(PreparedImage& image);

}  // namespace tarvo
