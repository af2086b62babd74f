// The program's entry, shared by the Windows and the Linux executables and by
// the demo build. The caller has installed the toolkit of its platform.
#pragma once
#include <string>
#include <vector>

#include "app/frmtarvo.h"

namespace tarvo {

// Initialises the application ("Tarvo"), creates the main window (whose
// construction is the startup sequence) and the auto-created forms, runs the
// message loop and returns the main window's exit code. `args` are the
// command-line arguments without the program name; `hosts` makes the SCSI
// host of the ATAPI path.
int tarvoMain(const std::vector<std::string>& args, ScsiHostFactory hosts);

// The SCSI host of the system the program runs on.
ScsiHostFactory systemScsiHosts();

// The hosts this executable uses: the system's in tarvo (system_hosts.cpp),
// simulated drives in tarvo-demo (demo_hosts.cpp).
ScsiHostFactory programScsiHosts();

}  // namespace tarvo
