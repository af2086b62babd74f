// Reading the capability sets of a process from its /proc/<pid>/status text.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvo {

// CAP_SYS_RAWIO: needed for raw I/O to devices (vendor SCSI commands through
// SG_IO, port access).
inline constexpr int kCapSysRawio = 17;

// The effective set (the "CapEff:" line, hexadecimal); nothing when the line
// is missing, empty, not hexadecimal or wider than 64 bits.
std::optional<uint64_t> parseEffectiveCapabilities(std::string_view statusText);

inline bool hasCapability(uint64_t set, int capability) {
  return capability >= 0 && capability < 64 && ((set >> capability) & 1u) != 0;
}

}  // namespace tarvo
