#include "sim/scsi_bus.h"

#include <cctype>

namespace tarvo::sim {

size_t ScsiBus::add(ScsiBusEntry entry) {
  entries_.push_back(std::move(entry));
  return entries_.size() - 1;
}

ScsiBusEntry* ScsiBus::findRoot(std::string_view root) {
  if (root.empty()) return nullptr;
  for (ScsiBusEntry& e : entries_)
    if (!e.root.empty() && std::toupper(uint8_t(e.root[0])) == std::toupper(uint8_t(root[0]))) return &e;
  return nullptr;
}

ScsiBusEntry* ScsiBus::findAddress(uint8_t portNumber, uint8_t targetId, uint8_t lun) {
  for (ScsiBusEntry& e : entries_)
    if (e.device && e.driveType == ScsiBusEntry::kDriveCdrom && e.address.portNumber == portNumber &&
        e.address.targetId == targetId && e.address.lun == lun)
      return &e;
  return nullptr;
}

ScsiReply ScsiBus::execute(ScsiBusEntry& entry, const uint8_t cdb[12], DataDirection direction,
                           uint8_t* data, uint32_t length) {
  if (!entry.device || entry.openError) return ScsiReply{.transportFailed = true};
  return entry.device->execute(cdb, direction, data, length);
}

}  // namespace tarvo::sim
