#include "ports/serial_path.h"

#include "ports/port_functions.h"

namespace tarvo {

std::unique_ptr<TSerialDriver> OpenSerialPath() {
  auto driver = std::make_unique<TSerialDriver>();
  if (StartPortAccess() && PortLibraryReady()) driver->ScanDrives(true);
  return driver;
}

SerialDriverFactory serialPathFactory() {
  return []() -> std::unique_ptr<SerialPathDriver> { return OpenSerialPath(); };
}

}  // namespace tarvo
