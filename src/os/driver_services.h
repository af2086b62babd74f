// The system services that installing and opening a kernel driver needs:
// the temporary, Windows and system directories, files (write, attributes,
// delete, copy), the service control manager, the driver device, the
// SetupAPI module, the last system error and the process's standard output.
// Windows side: the Win32 calls of the same names. Linux side: directories
// and files of the host, no service manager and no driver device. Tests
// install a recording fake with ScopedDriverServices.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "os/driver_device.h"
#include "os/setup_api.h"

namespace tarvo {

inline constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;
inline constexpr uint32_t kFileAttributeReadOnly = 0x1;

// Service control manager handles; 0 is none.
using ServiceHandle = uintptr_t;

// CreateServiceA's parameters (those the program sets; the load order group,
// tag, dependencies, account and password are always none).
struct ServiceParameters {
  std::string name;
  std::string displayName;
  uint32_t desiredAccess = 0;
  uint32_t serviceType = 0;
  uint32_t startType = 0;
  uint32_t errorControl = 0;
  std::string binaryPath;
  bool operator==(const ServiceParameters&) const = default;
};

inline constexpr uint32_t kScManagerAllAccess = 0xF003F;
inline constexpr uint32_t kServiceAllAccess = 0xF01FF;
inline constexpr uint32_t kServiceControlStop = 1;

// System error codes the program looks at.
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorFileNotFound = 2;

class DriverServices {
 public:
  virtual ~DriverServices() = default;

  // GetTempPathA / GetWindowsDirectoryA / GetSystemDirectoryA with 260
  // characters; empty when the call yields nothing.
  virtual std::string tempPath() = 0;
  virtual std::string windowsDirectory() = 0;
  virtual std::string systemDirectory() = 0;

  // Creates `path` (overwriting) and writes `bytes` as one block.
  virtual bool writeFile(const std::string& path, std::span<const uint8_t> bytes) = 0;
  // GetFileAttributesA: kInvalidFileAttributes when the file is not there.
  virtual uint32_t fileAttributes(const std::string& path) = 0;
  virtual bool setFileAttributes(const std::string& path, uint32_t attributes) = 0;
  virtual bool deleteFile(const std::string& path) = 0;
  virtual bool copyFile(const std::string& from, const std::string& to, bool failIfExists) = 0;

  // The service control manager of the local machine.
  virtual ServiceHandle openServiceManager(uint32_t access) = 0;
  virtual ServiceHandle createService(ServiceHandle manager, const ServiceParameters& parameters) = 0;
  virtual ServiceHandle openService(ServiceHandle manager, const std::string& name, uint32_t access) = 0;
  virtual bool controlService(ServiceHandle service, uint32_t control) = 0;
  virtual bool deleteService(ServiceHandle service) = 0;
  // StartServiceA without arguments.
  virtual bool startService(ServiceHandle service) = 0;
  virtual void closeServiceHandle(ServiceHandle handle) = 0;

  // CreateFileA on a device name; null on failure (the error is lastError()).
  virtual std::unique_ptr<DriverDevice> openDevice(const std::string& name,
                                                   const DeviceOpenParameters& parameters) = 0;
  // LoadLibraryA("setupapi.dll"); null when it cannot be loaded.
  virtual std::unique_ptr<SetupApi> loadSetupApi() = 0;

  // GetLastError: the error of the last failed call.
  virtual uint32_t lastError() = 0;
  // Diagnostics to the process's standard output.
  virtual void writeStdout(std::string_view text) = 0;
  // True for a simulated system (tests, demo builds), where even placeholder
  // drivers may be installed because nothing real is touched.
  virtual bool simulated() const { return false; }
};

// The services of the process: the real system unless a test installed others.
DriverServices& driverServices();
DriverServices& realDriverServices();

class ScopedDriverServices {
 public:
  explicit ScopedDriverServices(DriverServices& services);
  ~ScopedDriverServices();
  ScopedDriverServices(const ScopedDriverServices&) = delete;
  ScopedDriverServices& operator=(const ScopedDriverServices&) = delete;

 private:
  DriverServices* previous_;
};

}  // namespace tarvo
