// The two builds of the MTK driver, byte arrays in the program's data that it
// writes out unchanged: MTK.SYS for the NT line, MTKVXD.VXD for the 9x line.
// They are release data; a build without them carries placeholders of the
// same lengths and knows it, and then never installs a driver.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvo {

inline constexpr size_t kMtkSysSize = 17536;
inline constexpr size_t kMtkVxdSize = 23692;

struct MtkDriverImages {
  std::span<const uint8_t> sys;  // kMtkSysSize bytes
  std::span<const uint8_t> vxd;  // kMtkVxdSize bytes
  bool placeholder = true;
};

// The images this build carries.
MtkDriverImages mtkDriverImages();

}  // namespace tarvo
