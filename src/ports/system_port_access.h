// The port path's system side on this platform: the port access (Windows:
// the port-access library, TNtPort; Linux: ioperm on the ATA channels) and
// the device manager helper (Windows: SetupAPI and cfgmgr32; Linux: sysfs).
#pragma once
#include <memory>

#include "os/port_access.h"
#include "ports/device_manager.h"

namespace tarvo {

std::unique_ptr<PortAccess> makeSystemPortAccess();
std::unique_ptr<DeviceManager> makeSystemDeviceManager();

}  // namespace tarvo
