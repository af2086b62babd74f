#include "os/hi_timer.h"

namespace tarvo {

// There is no WOW64 outside Windows.
bool queryIsWow64() { return false; }

}  // namespace tarvo
