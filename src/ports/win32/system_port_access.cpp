// The port path on Windows: the port-access library installed and loaded by
// TNtPort, the device manager over SetupAPI and cfgmgr32.
#include "ports/system_port_access.h"

#include "os/port_library_system.h"
#include "ports/ntport.h"
#include "ports/win32/dev_mgr.h"

namespace tarvo {

std::unique_ptr<PortAccess> makeSystemPortAccess() {
  return std::make_unique<TNtPort>(realPortLibrarySystem(), portLibraryImages(), IsNTLine());
}

std::unique_ptr<DeviceManager> makeSystemDeviceManager() { return std::make_unique<TDevMgr>(); }

}  // namespace tarvo
