// A simulated system's SCSI side as the Windows scan sees it: a list of
// drive roots ("C:\", "D:\" ...), each with its drive type, and for the CD/DVD
// drives the device behind the root and its SCSI address. Options model the
// outcomes of the scan on Windows: the device open fails with a system error,
// the address request (IOCTL_SCSI_GET_ADDRESS) fails, or it answers with
// length 0. Roots are kept in the order they were added (the order
// GetLogicalDriveStrings lists them).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/scsi_target.h"

namespace tarvo::sim {

struct ScsiAddress {
  uint8_t portNumber = 0;  // host adapter
  uint8_t pathId = 0;
  uint8_t targetId = 0;
  uint8_t lun = 0;
};

struct ScsiBusEntry {
  static constexpr uint32_t kDriveFixed = 3;   // GetDriveType values
  static constexpr uint32_t kDriveCdrom = 5;

  std::string root;                 // e.g. "D:\\"
  uint32_t driveType = kDriveCdrom;
  ScsiTarget* device = nullptr;     // not owned; null for roots that are not drives of ours
  ScsiAddress address;
  uint32_t openError = 0;           // non-zero: opening the device fails with this error code
  bool addressRequestFails = false;
  bool addressLengthZero = false;   // the address request succeeds with Length 0
};

class ScsiBus {
 public:
  // Adds a root; returns its index.
  size_t add(ScsiBusEntry entry);
  size_t size() const { return entries_.size(); }
  ScsiBusEntry& at(size_t index) { return entries_.at(index); }
  const std::vector<ScsiBusEntry>& entries() const { return entries_; }
  // The entry whose root starts with the same drive letter (case-insensitive), or null.
  ScsiBusEntry* findRoot(std::string_view root);
  // The CD/DVD entry with this address, or null (the ASPI view: adapter, target, lun).
  ScsiBusEntry* findAddress(uint8_t portNumber, uint8_t targetId, uint8_t lun);
  // Sends a command to the device of an entry; a root without a device (or one
  // that cannot be opened) gives a transport failure.
  ScsiReply execute(ScsiBusEntry& entry, const uint8_t cdb[12], DataDirection direction,
                    uint8_t* data, uint32_t length);

 private:
  std::vector<ScsiBusEntry> entries_;
};

}  // namespace tarvo::sim
