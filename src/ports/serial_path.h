// Opening the direct port path at startup: the path object, then the port
// access (port library and device manager helper), then, when the library
// works, the first scan, which makes the system let go of its drives.
#pragma once
#include <memory>

#include "ports/serial_driver.h"
#include "update/path_drivers.h"

namespace tarvo {

// The path object; its list is empty when the port library is not ready.
std::unique_ptr<TSerialDriver> OpenSerialPath();

// Whether the system's port access on this platform is the port-access
// library the program installs from its release data (Windows), rather than
// a service of the system itself (Linux).
bool systemPortAccessIsLibrary();

// The startup's factory of the direct port path object.
SerialDriverFactory serialPathFactory();

}  // namespace tarvo
