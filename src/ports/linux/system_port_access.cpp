// The port path on Linux: ioperm on the ATA channels that sysfs shows free of
// disks (and on the legacy channels unless a disk sits there), sysfs for the
// device manager.
#include "ports/system_port_access.h"

#include "os/io_port_syscalls.h"
#include "ports/linux/dev_mgr.h"
#include "ports/linux/linux_port_access.h"

namespace tarvo {

namespace {
constexpr const char* kSysfsRoot = "/sys";
}

std::unique_ptr<PortAccess> makeSystemPortAccess() {
  TDevMgr devices(kSysfsRoot);
  return std::make_unique<LinuxPortAccess>(realIoPortSyscalls(), probeRanges(devices.AtaChannels()));
}

std::unique_ptr<DeviceManager> makeSystemDeviceManager() { return std::make_unique<TDevMgr>(kSysfsRoot); }

}  // namespace tarvo
