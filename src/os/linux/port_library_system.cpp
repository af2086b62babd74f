// Linux has no port-access library to install: the port path there asks the
// kernel for the ports itself. Every call fails.
#include "os/port_library_system.h"

namespace tarvo {

namespace {

class NoPortLibrarySystem final : public PortLibrarySystem {
 public:
  std::optional<std::string> systemDirectory() override { return std::nullopt; }
  bool fileExists(const std::string&) override { return false; }
  uint64_t fileSize(const std::string&) override { return 0; }
  bool writeFile(const std::string&, std::span<const uint8_t>) override { return false; }
  bool registryKeyExists(const std::string&) override { return false; }
  bool createRegistryKey(const std::string&) override { return false; }
  bool setRegistryDword(const std::string&, const std::string&, uint32_t) override { return false; }
  bool setRegistryString(const std::string&, const std::string&, const std::string&, bool) override { return false; }
  bool createService(const ServiceParameters&) override { return false; }
  bool startService(const std::string&) override { return false; }
  std::unique_ptr<LoadedModule> loadLibrary(const std::string&) override { return nullptr; }
};

}  // namespace

PortLibrarySystem& realPortLibrarySystem() {
  static NoPortLibrarySystem system;
  return system;
}

}  // namespace tarvo
