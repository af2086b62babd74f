// The registry seam: the one thing the program writes there, a text value under
// a key of the local machine (the run-once entry of the wizard edition).
// Windows side: RegCreateKeyExW and RegSetValueExW. Linux side: there is no
// registry, so no key can be opened and the caller is told it is unsupported.
// Tests install a recording fake with ScopedRegistry.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace tarvo {

// The key whose values Windows runs once at the next logon, then deletes.
inline constexpr const char* kRunOnceKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Why a key could not be had.
enum class RegistryOpen {
  Opened,
  Failed,       // the system refused (no rights, for example)
  Unsupported,  // this system has no registry
};

// An open key; closed when destroyed.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  // Writes a text value (REG_SZ); false when the system refuses.
  virtual bool setString(std::string_view name, std::string_view value) = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Opens `path` under the local machine's root for writing, creating it when
  // absent; null (with `outcome` saying why) when it cannot.
  virtual std::unique_ptr<RegistryKey> createLocalMachineKey(const std::string& path, RegistryOpen& outcome) = 0;
};

// The registry of the process: the real system's unless a test installed another.
Registry& registry();
Registry& realRegistry();

class ScopedRegistry {
 public:
  explicit ScopedRegistry(Registry& registry);
  ~ScopedRegistry();
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

 private:
  Registry* previous_;
};

// The full path of the running program, as the system reports it for the
// program's own module (GetModuleFileNameW on Windows, /proc/self/exe on
// Linux); empty when it cannot be had.
std::string programPath();

}  // namespace tarvo
