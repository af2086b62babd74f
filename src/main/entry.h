// The program's entry, shared by the Windows and the Linux executables and by
// the demo build. The caller has installed the toolkit of its platform.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/frmtarvo.h"
#include "package/package_layout.h"

namespace tarvo {

// Initialises the application ("Tarvo"), creates the main window (whose
// construction is the startup sequence) and the auto-created forms, runs the
// message loop and returns the main window's exit code. `args` are the
// command-line arguments without the program name; `hosts` makes the SCSI
// host of the ATAPI path.
int tarvoMain(const std::vector<std::string>& args, ScsiHostFactory hosts);

// How this executable reaches drives on the MTK path: the factory of the
// driver object (it installs and opens the driver and scans), or none with a
// note for the device message saying why the path cannot be used here.
struct MtkPathSetup {
  MtkDriverFactory factory;
  std::string unavailableNote;
};

// The same with the direct port path's object made by `serialDrivers` and
// the MTK path's setup.
int tarvoMain(const std::vector<std::string>& args, ScsiHostFactory hosts, SerialDriverFactory serialDrivers,
              MtkPathSetup mtk);

// The same on a startup environment of the caller's: its package (instead of
// the process's package region), hosts and file reader. When the main window's
// construction throws, the exception's text is shown in a message box with the
// application's title and a stop icon, and the exit code is 259 when the
// package's mode is 6 (a damaged mode character is not 6), else 0.
int tarvoMain(StartupEnvironment env);
// The same; `updateFailed` tells whether an update run ended with a failure.
int tarvoMain(StartupEnvironment env, bool& updateFailed);
// The same; `created` runs once the main window exists, before the message loop.
int tarvoMain(StartupEnvironment env, bool& updateFailed, const std::function<void(TTarvoMain&)>& created);

// The mode of a package as its settings decode (0 when the mode character is
// not a digit).
int32_t packageMode(std::span<uint8_t, pkg::kPackageSize> package);

// The SCSI host of the system the program runs on.
ScsiHostFactory systemScsiHosts();

// The hosts this executable uses: the system's in tarvo (system_hosts.cpp),
// simulated drives in tarvo-demo (demo_hosts.cpp).
ScsiHostFactory programScsiHosts();
// The direct port path's object of this executable: on the system's ports in
// tarvo, on the simulated ATA channels in tarvo-demo.
SerialDriverFactory programSerialDrivers();

// The MTK path of this executable: the system's driver in tarvo
// (system_hosts.cpp), the driver model on simulated drives in tarvo-demo
// (demo_hosts.cpp).
MtkPathSetup programMtkPath();

}  // namespace tarvo
