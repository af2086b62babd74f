// The guest kernel's log, read whole (the tests compare it before and after a
// scan to find the kernel's complaints about the channels).
#pragma once
#include <sys/klog.h>

#include <string>
#include <vector>

namespace tarvo::qemu {

// The kernel log as it stands, one entry per line.
inline std::vector<std::string> kernelLog() {
  std::vector<char> buffer(1 << 17);
  const int n = klogctl(3 /* SYSLOG_ACTION_READ_ALL */, buffer.data(), int(buffer.size()));
  std::vector<std::string> lines;
  const std::string all(buffer.data(), n > 0 ? size_t(n) : 0);
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace tarvo::qemu
