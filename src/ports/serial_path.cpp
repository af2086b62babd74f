#include "ports/serial_path.h"

#include "ports/ntport.h"
#include "ports/port_functions.h"

namespace tarvo {

std::unique_ptr<TSerialDriver> OpenSerialPath() {
  auto driver = std::make_unique<TSerialDriver>();
  const bool started = StartPortAccess();
  if (started && PortLibraryReady()) {
    driver->ScanDrives(true);
  } else {
    // Not ready because the build has nothing to install, rather than because
    // the system refused: the startup says so.
    driver->missingPortLibrary = systemPortAccessIsLibrary() && portLibraryImages().library.empty();
  }
  return driver;
}

SerialDriverFactory serialPathFactory() {
  return []() -> std::unique_ptr<SerialPathDriver> { return OpenSerialPath(); };
}

}  // namespace tarvo
