// The SCSI host of the system the program runs on: SCSI pass-through (NT line)
// or the ASPI manager (9x line) on Windows, SG_IO on the optical drives'
// device nodes on Linux.
#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "atapi/atapi_device.h"
#include "atapi/scsi_host.h"

namespace tarvo {

// Shows an error message box (error icon, no owner window). The ASPI loader
// reports its failures through it.
using ScsiHostMessageBox = std::function<void(std::string_view text, std::string_view caption)>;

std::unique_ptr<ScsiHost> makeSystemScsiHost(const AtapiPlatform& platform, ScsiHostMessageBox messageBox);

}  // namespace tarvo
