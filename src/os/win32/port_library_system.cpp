// The port library's system calls on Windows: each call turns into the
// Windows call and back, nothing more.
#include <windows.h>

#include "os/port_library_system.h"

namespace tarvo {

namespace {

class Win32Module final : public LoadedModule {
 public:
  explicit Win32Module(HMODULE module) : module_(module) {}
  ~Win32Module() override { FreeLibrary(module_); }
  void* entry(const char* name) override { return reinterpret_cast<void*>(GetProcAddress(module_, name)); }

 private:
  HMODULE module_;
};

// Registry paths are given with a leading backslash; the API wants none.
std::string subKey(const std::string& key) { return key.size() && key[0] == '\\' ? key.substr(1) : key; }

class Win32PortLibrarySystem final : public PortLibrarySystem {
 public:
  std::optional<std::string> systemDirectory() override {
    char text[256];
    const UINT length = GetSystemDirectoryA(text, sizeof text);
    if (length == 0 || length >= sizeof text) return std::nullopt;
    return std::string(text, length);
  }

  bool fileExists(const std::string& path) override {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  uint64_t fileSize(const std::string& path) override {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER size{};
    const BOOL ok = GetFileSizeEx(file, &size);
    CloseHandle(file);
    return ok ? uint64_t(size.QuadPart) : 0;
  }

  bool writeFile(const std::string& path, std::span<const uint8_t> bytes) override {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    const BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr);
    CloseHandle(file);
    return ok && done == bytes.size();
  }

  bool registryKeyExists(const std::string& key) override {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
  }

  bool createRegistryKey(const std::string& key) override {
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, subKey(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS)
      return false;
    RegCloseKey(handle);
    return true;
  }

  bool setRegistryDword(const std::string& key, const std::string& name, uint32_t value) override {
    const DWORD data = value;
    return setValue(key, name, REG_DWORD, &data, sizeof data);
  }

  bool setRegistryString(const std::string& key, const std::string& name, const std::string& value,
                         bool expandable) override {
    return setValue(key, name, expandable ? REG_EXPAND_SZ : REG_SZ, value.c_str(), DWORD(value.size() + 1));
  }

  bool createService(const ServiceParameters& wanted) override {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!manager) return false;
    SC_HANDLE service = CreateServiceA(manager, wanted.name.c_str(), wanted.displayName.c_str(), SERVICE_ALL_ACCESS,
                                       wanted.type, wanted.start, wanted.errorControl, wanted.binaryPath.c_str(),
                                       nullptr, nullptr, nullptr, nullptr, nullptr);
    if (service) CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return service != nullptr;
  }

  bool startService(const std::string& name) override {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!manager) return false;
    SC_HANDLE service = OpenServiceA(manager, name.c_str(), SERVICE_ALL_ACCESS);
    if (service) {
      StartServiceA(service, 0, nullptr);
      CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return service != nullptr;
  }

  std::unique_ptr<LoadedModule> loadLibrary(const std::string& name) override {
    HMODULE module = LoadLibraryA(name.c_str());
    if (!module) return nullptr;
    return std::make_unique<Win32Module>(module);
  }

 private:
  bool setValue(const std::string& key, const std::string& name, DWORD type, const void* data, DWORD size) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey(key).c_str(), 0, KEY_SET_VALUE, &handle) != ERROR_SUCCESS)
      return false;
    const LONG status = RegSetValueExA(handle, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
  }
};

}  // namespace

PortLibrarySystem& realPortLibrarySystem() {
  static Win32PortLibrarySystem system;
  return system;
}

}  // namespace tarvo
