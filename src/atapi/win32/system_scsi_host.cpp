#include "atapi/system_scsi_host.h"

#include "atapi/win32/aspi_host.h"
#include "atapi/win32/passthrough_host.h"

namespace tarvo {

std::unique_ptr<ScsiHost> makeSystemScsiHost(const AtapiPlatform& platform, ScsiHostMessageBox messageBox) {
  if (platform.isNT) return std::make_unique<PassThroughHost>(systemWin32ScsiApi());
  return std::make_unique<AspiHost>(systemWin32ScsiApi(), std::move(messageBox));
}

}  // namespace tarvo
