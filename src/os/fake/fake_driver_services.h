// A recording stand-in for the driver services: directories and files held
// in memory, a service control manager with a registry of services, the
// driver device opened through a hook (the simulator's driver model in tests
// and demo builds), a fake SetupAPI module, and every call recorded in order.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "os/driver_services.h"

namespace tarvo {

class FakeSetupApi;

class FakeDriverServices : public DriverServices {
 public:
  // Answers (set before the code under test runs).
  std::string temp = "C:\\TEMP\\";
  std::string windows = "C:\\WINDOWS";
  std::string system = "C:\\WINDOWS\\system32";
  bool managerAvailable = true;
  bool createFails = false;        // every CreateService fails (besides an existing name)
  bool startFails = true;          // StartService fails (its error: startError)
  uint32_t startError = 1114;
  bool setupApiLoads = true;
  std::set<std::string> missingEntryPoints;  // lookups that fail
  bool isSimulated = true;
  // CreateFileA on a device: the hook answers; without one every open fails
  // with error 2.
  std::function<std::unique_ptr<DriverDevice>(const std::string&, const DeviceOpenParameters&, uint32_t&)>
      deviceOpener;

  struct File {
    std::vector<uint8_t> bytes;
    uint32_t attributes = 0x80;
  };
  std::map<std::string, File> files;
  std::map<std::string, ServiceParameters> services;  // registered services
  std::set<std::string> running;

  // What was called: one line per call ("openServiceManager", "createService MTK",
  // "openDevice \\.\MtkSys", "writeStdout Unstalling.\n" ...).
  std::vector<std::string> calls;
  // The clock time (ms of the process clock) of every device open.
  std::vector<double> openTimesMs;
  int count(const std::string& prefix) const;
  FakeSetupApi* setupApi() const { return setupApi_; }
  // What the fake SetupAPI should answer (shared with the module it loads).
  struct SetupAnswers {
    uint32_t devices = 2;  // members of the CD-ROM set
    bool installerFails = false;
    uint32_t installFlags = 0;  // Flags of the device install parameters
  } setupAnswers;

  std::string tempPath() override;
  std::string windowsDirectory() override;
  std::string systemDirectory() override;
  bool writeFile(const std::string& path, std::span<const uint8_t> bytes) override;
  uint32_t fileAttributes(const std::string& path) override;
  bool setFileAttributes(const std::string& path, uint32_t attributes) override;
  bool deleteFile(const std::string& path) override;
  bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override;
  ServiceHandle openServiceManager(uint32_t access) override;
  ServiceHandle createService(ServiceHandle manager, const ServiceParameters& parameters) override;
  ServiceHandle openService(ServiceHandle manager, const std::string& name, uint32_t access) override;
  bool controlService(ServiceHandle service, uint32_t control) override;
  bool deleteService(ServiceHandle service) override;
  bool startService(ServiceHandle service) override;
  void closeServiceHandle(ServiceHandle handle) override;
  std::unique_ptr<DriverDevice> openDevice(const std::string& name, const DeviceOpenParameters& parameters) override;
  std::unique_ptr<SetupApi> loadSetupApi() override;
  uint32_t lastError() override { return error_; }
  void writeStdout(std::string_view text) override;
  bool simulated() const override { return isSimulated; }

  // Open service and manager handles not yet closed.
  int openHandles() const { return int(handles_.size()); }

 private:
  friend class FakeSetupApi;
  bool fail(uint32_t error) {
    error_ = error;
    return false;
  }
  uint32_t error_ = 0;
  uintptr_t nextHandle_ = 0x100;
  std::map<ServiceHandle, std::string> handles_;  // "" the manager, else the service name
  FakeSetupApi* setupApi_ = nullptr;
};

// The SetupAPI module the fake loads: a CD-ROM set of setupAnswers.devices
// members; records every call with its bytes.
class FakeSetupApi : public SetupApi {
 public:
  explicit FakeSetupApi(FakeDriverServices& owner) : owner_(owner) {}
  ~FakeSetupApi() override;
  struct Call {
    std::string name;
    uint32_t index = 0;                 // member index (enum) or function (installer)
    std::vector<uint8_t> data;          // the SP_DEVINFO_DATA bytes passed
    std::vector<uint8_t> params;        // class install parameters, or install params' cbSize bytes
    uint32_t flags = 0;
    Guid guid{};
  };
  std::vector<Call> calls;

  bool loaded() const override { return true; }
  bool lookup(std::string_view name) override;
  DeviceSet getClassDevs(const Guid& classGuid, uint32_t flags) override;
  bool enumDeviceInfo(DeviceSet set, uint32_t index, std::span<uint8_t> data) override;
  bool setClassInstallParams(DeviceSet set, std::span<uint8_t> data, std::span<const uint8_t> params) override;
  bool callClassInstaller(uint32_t function, DeviceSet set, std::span<uint8_t> data) override;
  bool getDeviceInstallParams(DeviceSet set, std::span<uint8_t> data, std::span<uint8_t> params) override;

 private:
  FakeDriverServices& owner_;
};

}  // namespace tarvo
