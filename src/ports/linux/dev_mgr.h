// TDevMgr on Linux: the device manager's operations over sysfs (the root is a
// parameter, so tests run on a small tree of their own).
//
// - IDE controllers are the PCI devices of class 01h/01h (IDE interface),
//   SCSI adapters those of class 01h/00h (SCSI), 01h/04h (RAID) and 01h/80h
//   (other mass storage: the add-on ATA cards). The instance identifier is
//   the PCI address ("0000:00:01.1").
// - A controller's ATA channels are its 8-port I/O resources in the order of
//   its `resource` file (legacy-mode IDE functions list 1F0h and 170h there);
//   channel k is the k-th libata port below the device (ataN, by N) and its
//   control port is the next I/O resource (3F6h for 1F0h, base + 2 of a
//   4-port control block).
// - A channel that carries anything but optical drives (a disk) is never
//   touched: its range is not reported, its drives are not removed and its
//   host is not rescanned.
// - RemoveCdromDevices deletes the optical SCSI devices of the other ATA
//   channels (the kernel's `delete` attribute), ReenumerateControllers asks
//   the SCSI hosts it took drives from to scan again (`scan`), which brings
//   them back; a host this object took nothing from is left alone.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ports/device_manager.h"

namespace tarvo {

// One ATA channel of a PCI storage controller as sysfs shows it.
struct SysfsAtaChannel {
  std::string controller;          // PCI address
  uint16_t command = 0;            // first port of the 8-port command block
  std::optional<uint16_t> control; // device control / alternate status port
  std::string port;                // the libata port directory ("" with no driver bound)
  bool carriesDisk = false;        // a device other than an optical drive is attached
};

class TDevMgr final : public DeviceManager {
 public:
  explicit TDevMgr(std::string sysfsRoot = "/sys");

  bool RemoveCdromDevices() override;
  int EnumerateClassDevices(const std::string& classId, std::span<DeviceEntry, kDeviceEntries> entries) override;
  bool GetIoRanges(const std::string& instanceId, IoRangeList& list) override;
  bool ReenumerateControllers() override;

  // Asks the SCSI hosts of the controller's channels without a disk to scan.
  bool ReenumerateDevice(const std::string& instanceId);

  // Every ATA channel of the IDE controllers and SCSI adapters, in address order.
  std::vector<SysfsAtaChannel> AtaChannels();

 private:
  std::string pciDir(const std::string& address) const;
  std::vector<std::string> controllers(const std::string& classId);
  std::vector<SysfsAtaChannel> channelsOf(const std::string& address);

  std::string root_;
  std::set<std::string> emptied_;  // libata ports whose optical drives were removed
};

}  // namespace tarvo
