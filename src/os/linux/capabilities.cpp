#include "os/linux/capabilities.h"

namespace tarvo {

std::optional<uint64_t> parseEffectiveCapabilities(std::string_view statusText) {
  static constexpr std::string_view kKey = "CapEff:";
  size_t pos = 0;
  while (pos < statusText.size()) {
    size_t end = statusText.find('\n', pos);
    if (end == std::string_view::npos) end = statusText.size();
    std::string_view line = statusText.substr(pos, end - pos);
    pos = end + 1;
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
      line.remove_suffix(1);
    if (line.empty()) return std::nullopt;
    // Leading zeros are allowed (the kernel prints 16 digits); significant
    // digits beyond 64 bits are not.
    while (line.size() > 1 && line.front() == '0') line.remove_prefix(1);
    if (line.size() > 16) return std::nullopt;
    uint64_t value = 0;
    for (char c : line) {
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return std::nullopt;
      value = (value << 4) | uint64_t(digit);
    }
    return value;
  }
  return std::nullopt;
}

}  // namespace tarvo
