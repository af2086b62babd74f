#include "os/text_compare.h"

#include <windows.h>

#include <climits>

namespace tarvo {

int compareText(std::string_view a, std::string_view b) {
  if (a.size() > size_t(INT_MAX) || b.size() > size_t(INT_MAX)) return compareOrdinal(a, b);
  // An empty view may carry no address; the call wants one.
  const char* pa = a.empty() ? "" : a.data();
  const char* pb = b.empty() ? "" : b.data();
  const int r = CompareStringA(LOCALE_USER_DEFAULT, 0, pa, int(a.size()), pb, int(b.size()));
  if (r == 0) return compareOrdinal(a, b);  // the call failed: keep a total order
  return r - CSTR_EQUAL;
}

}  // namespace tarvo
