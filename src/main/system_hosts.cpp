// tarvo: the drives of the system the program runs on.
#include "main/entry.h"

namespace tarvo {
ScsiHostFactory programScsiHosts() { return systemScsiHosts(); }
}  // namespace tarvo
