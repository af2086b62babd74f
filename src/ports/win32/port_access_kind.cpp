#include "ports/serial_path.h"

namespace tarvo {
// Port access goes through the port-access library the program installs.
bool systemPortAccessIsLibrary() { return true; }
}  // namespace tarvo
