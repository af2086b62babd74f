#include "os/win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace tarvo {

std::wstring widenUtf8(std::string_view text) {
  if (text.empty() || text.size() > size_t(INT_MAX)) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(size_t(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
  return wide;
}

}  // namespace tarvo
