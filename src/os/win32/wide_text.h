// UTF-8 to UTF-16 for the wide (W) Windows calls.
#pragma once
#include <string>
#include <string_view>

namespace tarvo {

// Converts UTF-8 text; malformed sequences become U+FFFD. Empty on empty input.
std::wstring widenUtf8(std::string_view text);

}  // namespace tarvo
