// A recording stand-in for the port library's system calls: a system
// directory, files, registry keys and services held in memory, every call
// logged in order as one line of text, and a loadable library whose five
// exports are real functions on a fake port space (reads answer what the test
// put there, writes are logged). One fake library per process at a time.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "os/port_library_system.h"

namespace tarvo {

class FakePortLibrarySystem final : public PortLibrarySystem {
 public:
  struct RegistryValue {
    enum class Kind { Dword, String, ExpandString } kind = Kind::Dword;
    uint32_t dword = 0;
    std::string text;
    bool operator==(const RegistryValue&) const = default;
  };

  FakePortLibrarySystem();
  ~FakePortLibrarySystem() override;

  // --- the system as the test sets it up ---
  std::optional<std::string> directory = std::string("C:\\windows\\system32");
  std::map<std::string, std::vector<uint8_t>> files;
  std::set<std::string> unwritable;  // paths whose writes fail
  std::map<std::string, std::map<std::string, RegistryValue>> registry;
  bool serviceCreationFails = false;
  // The library loads when its file is in `files` under the system directory
  // (as the normal search finds it) and `loadable` holds.
  bool loadable = true;
  std::set<std::string> missingExports;
  uint32_t libraryState = 0;  // what GetLastState reports
  std::map<uint16_t, uint16_t> portValues;

  // --- what happened ---
  std::vector<std::string> calls;       // "writeFile C:\...", "createService zntport", ...
  std::vector<ServiceParameters> services;    // created
  std::vector<std::string> started;     // services started
  std::vector<std::string> portLog;     // "inw 71", "outb 1f6 a0", ...
  int loadedModules = 0;                // modules alive now
  int writes(const std::string& path) const;

  std::optional<std::string> systemDirectory() override;
  bool fileExists(const std::string& path) override;
  uint64_t fileSize(const std::string& path) override;
  bool writeFile(const std::string& path, std::span<const uint8_t> bytes) override;
  bool registryKeyExists(const std::string& key) override;
  bool createRegistryKey(const std::string& key) override;
  bool setRegistryDword(const std::string& key, const std::string& name, uint32_t value) override;
  bool setRegistryString(const std::string& key, const std::string& name, const std::string& value,
                         bool expandable) override;
  bool createService(const ServiceParameters& service) override;
  bool startService(const std::string& name) override;
  std::unique_ptr<LoadedModule> loadLibrary(const std::string& name) override;
};

}  // namespace tarvo
