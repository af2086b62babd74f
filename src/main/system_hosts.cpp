// tarvo: the drives of the system the program runs on.
#include "main/entry.h"
#include "ports/serial_path.h"

namespace tarvo {
ScsiHostFactory programScsiHosts() { return systemScsiHosts(); }
SerialDriverFactory programSerialDrivers() { return serialPathFactory(); }
}  // namespace tarvo
