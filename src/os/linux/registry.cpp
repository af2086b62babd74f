// The registry seam on Linux: there is no registry; no key can be had.
#include "os/registry.h"

#include <unistd.h>

#include <array>

namespace tarvo {

namespace {

class NoRegistry : public Registry {
 public:
  std::unique_ptr<RegistryKey> createLocalMachineKey(const std::string&, RegistryOpen& outcome) override {
    outcome = RegistryOpen::Unsupported;
    return nullptr;
  }
};

}  // namespace

Registry& realRegistry() {
  static NoRegistry r;
  return r;
}

std::string programPath() {
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || size_t(n) >= buffer.size()) return {};
  return std::string(buffer.data(), size_t(n));
}

}  // namespace tarvo
