#include "os/text_compare.h"

namespace tarvo {

int compareText(std::string_view a, std::string_view b) { return compareWordSort(a, b); }

}  // namespace tarvo
