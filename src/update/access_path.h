// The access path in use and the drive records it keeps.
#pragma once
#include <span>

#include "atapi/drive_record.h"
#include "package/settings.h"

namespace tarvo {

enum class AccessPath { Atapi, Mtk, DirectPort };

// The MTK path wins when both path options are on; neither gives ATAPI.
inline AccessPath accessPathOf(const GlobalSettings& settings) {
  if (settings.useMtkPath) return AccessPath::Mtk;
  if (settings.useSerialPath) return AccessPath::DirectPort;
  return AccessPath::Atapi;
}

// The records of the active path. ATAPI and direct port: the path's records
// 0..count-1 (a record whose `present` is 0 stands for no drive). MTK: its
// 8 fixed slots, slot = hostAdapter * 2 + target.
struct PathRecords {
  AccessPath path = AccessPath::Atapi;
  std::span<DriveRecord> records;
};

inline constexpr int kMtkSlots = 8;

}  // namespace tarvo
