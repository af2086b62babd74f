// The system calls that install and load the port-access library of the
// direct port path: the system directory, files in it, registry keys under
// HKEY_LOCAL_MACHINE, the service control manager and loading a module by
// name. Each platform side turns a call into the system's call and back; the
// installation logic above it (TNtPort) is portable and tested on a recording
// fake.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tarvo {

// A module loaded by name; freed when destroyed.
class LoadedModule {
 public:
  virtual ~LoadedModule() = default;
  // The address of the export of this name, or null.
  virtual void* entry(const char* name) = 0;
};

// A kernel-driver service as the service control manager creates it.
struct ServiceParameters {
  std::string name;
  std::string displayName;
  std::string binaryPath;
  uint32_t type = 0;          // SERVICE_KERNEL_DRIVER = 1
  uint32_t start = 0;         // SERVICE_DEMAND_START = 3
  uint32_t errorControl = 0;  // SERVICE_ERROR_IGNORE = 0
  bool operator==(const ServiceParameters&) const = default;
};

class PortLibrarySystem {
 public:
  virtual ~PortLibrarySystem() = default;

  // The system directory (at most 256 characters), nothing when unavailable.
  virtual std::optional<std::string> systemDirectory() = 0;
  virtual bool fileExists(const std::string& path) = 0;
  // The file's size, read with the file opened for reading without sharing;
  // 0 when it cannot be opened.
  virtual uint64_t fileSize(const std::string& path) = 0;
  // Creates the file (replacing one that exists) and writes `bytes`.
  virtual bool writeFile(const std::string& path, std::span<const uint8_t> bytes) = 0;

  // Keys are paths under HKEY_LOCAL_MACHINE, e.g. "\SYSTEM\...\zntport".
  virtual bool registryKeyExists(const std::string& key) = 0;
  // Creates the key, or opens it when it exists.
  virtual bool createRegistryKey(const std::string& key) = 0;
  virtual bool setRegistryDword(const std::string& key, const std::string& name, uint32_t value) = 0;
  // A REG_SZ value, or REG_EXPAND_SZ with `expandable`.
  virtual bool setRegistryString(const std::string& key, const std::string& name, const std::string& value,
                                 bool expandable) = 0;

  // Creates the service (manager and service opened with all access); true
  // when it was created.
  virtual bool createService(const ServiceParameters& service) = 0;
  // Opens the service and starts it without arguments; true when it could be
  // opened (whether it started is not reported).
  virtual bool startService(const std::string& name) = 0;

  // Loads a module by name through the system's normal search; null when it
  // does not load.
  virtual std::unique_ptr<LoadedModule> loadLibrary(const std::string& name) = 0;
};

// The real system's calls (one process-wide object). On Linux every call
// fails: there is no such library to install there.
PortLibrarySystem& realPortLibrarySystem();

}  // namespace tarvo
