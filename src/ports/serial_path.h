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

// The startup's factory of the direct port path object.
SerialDriverFactory serialPathFactory();

}  // namespace tarvo
