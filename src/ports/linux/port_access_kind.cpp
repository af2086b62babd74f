#include "ports/serial_path.h"

namespace tarvo {
// The kernel grants port access itself (ioperm): no library is installed.
bool systemPortAccessIsLibrary() { return false; }
}  // namespace tarvo
