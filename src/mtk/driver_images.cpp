// The driver images this build carries. The drive maker's MTK.SYS and
// MTKVXD.VXD are not part of this source tree; until a release supplies them
// the build carries placeholders of the right lengths (a text naming what
// they are, then zeros), which are never installed on a real system.
#include "mtk/driver_images.h"

#include <array>
#include <cstring>

namespace tarvo {

namespace {
template <size_t N>
std::array<uint8_t, N> placeholder(const char* text) {
  std::array<uint8_t, N> image{};
  std::memcpy(image.data(), text, std::strlen(text));
  return image;
}
}  // namespace

MtkDriverImages mtkDriverImages() {
  static const auto sys = placeholder<kMtkSysSize>("TARVO PLACEHOLDER MTK.SYS");
  static const auto vxd = placeholder<kMtkVxdSize>("TARVO PLACEHOLDER MTKVXD.VXD");
  return {sys, vxd, true};
}

}  // namespace tarvo
