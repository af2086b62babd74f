// Writing out, installing, starting and opening the MTK driver, and removing
// the installed file again.
#include <algorithm>
#include <cctype>

#include "mtk/mtk_driver.h"
#include "os/clock.h"
#include "os/driver_services.h"
#include "os/system_services.h"

namespace tarvo {

namespace {
constexpr int kOpenAttempts = 5;
constexpr double kOpenRetryMs = 1000.0;

constexpr const char* kSysFileName = "MTK.SYS";
constexpr const char* kVxdFileName = "MTKVXD.VXD";
constexpr const char* kSysTarget = "\\DRIVERS\\MTK.SYS";
constexpr const char* kVxdTarget = "\\MTKVXD.VXD";
constexpr const char* kSysDevice = "\\\\.\\MtkSys";
constexpr const char* kVxdDevice = "\\\\.\\mtkvxd.vxd";
constexpr const char* kServiceName = "MTK";

// The five SetupAPI entry points the CD-ROM stop and start use.
constexpr const char* kSetupApiNames[] = {
    "SetupDiGetClassDevsA", "SetupDiEnumDeviceInfo", "SetupDiGetDeviceInstallParamsA",
    "SetupDiSetClassInstallParamsA", "SetupDiCallClassInstaller",
};

// The service as it is registered: a file-system-driver type (2), started on
// demand (3), errors ignored (0).
ServiceParameters mtkService() {
  ServiceParameters p;
  p.name = kServiceName;
  p.displayName = "Media Technology Kernel Driver";
  p.desiredAccess = kServiceAllAccess;
  p.serviceType = 2;   // SERVICE_FILE_SYSTEM_DRIVER
  p.startType = 3;     // SERVICE_DEMAND_START
  p.errorControl = 0;  // SERVICE_ERROR_IGNORE
  p.binaryPath = "System32\\Drivers\\mtk.sys";
  return p;
}

std::string trim(std::string s) {
  auto space = [](char c) { return std::isspace(uint8_t(c)) != 0; };
  s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), space));
  s.erase(std::find_if_not(s.rbegin(), s.rend(), space).base(), s.end());
  return s;
}
}  // namespace

MtkDriver::MtkDriver() : MtkDriver(driverServices(), systemServices(), mtkDriverImages()) {}

MtkDriver::MtkDriver(DriverServices& services, SystemServices& system, const MtkDriverImages& images)
    : services_(services), osInfo(system), images_(images) {
  isNT = osInfo.isNT();
}

bool MtkDriver::mayInstall() const { return !images_.placeholder || services_.simulated(); }

void MtkDriver::PrepareDriver() {
  // A build without the real driver never puts its placeholder into a
  // system: it behaves as a driver that cannot be opened.
  if (!mayInstall()) {
    lastError = kErrorFileNotFound;
    return;
  }
  systemPath.clear();
  std::string temp = services_.tempPath();
  if (temp.empty()) temp = services_.windowsDirectory();
  if (temp.empty()) temp = "C:\\";
  temporaryDirectory = trim(temp);
  temporaryDriverFile = temporaryDirectory + (isNT ? kSysFileName : kVxdFileName);
  services_.writeFile(temporaryDriverFile, isNT ? images_.sys : images_.vxd);

  systemPath.clear();
  targetPath_.clear();
  systemPath = services_.systemDirectory();
  if (!systemPath.empty()) {
    targetPath_ = systemPath + (isNT ? kSysTarget : kVxdTarget);
    fileAttributes = services_.fileAttributes(targetPath_);
    if (fileAttributes != kInvalidFileAttributes) {
      services_.setFileAttributes(targetPath_, fileAttributes & ~kFileAttributeReadOnly);
      services_.deleteFile(targetPath_);
    }
    services_.copyFile(temporaryDriverFile, targetPath_, false);
    installed_ = true;
  }
  if (OpenDriver()) ScanDrives();
}

bool MtkDriver::OpenDriver() {
  entryPointsFound = true;
  for (int attempt = 1;; ++attempt) {
    if (isNT) {
      InstallDriverService();
      StartDriverService();
      lastError = services_.lastError();
      deviceHandle = services_.openDevice(
          kSysDevice, {kGenericRead | kGenericWrite, 0, kCreateNew, kFileAttributeNormal});
      if (!deviceHandle) lastError = services_.lastError();
      if (!setupApiModule) setupApiModule = services_.loadSetupApi();
      for (const char* name : kSetupApiNames)
        if (!setupApiModule || !setupApiModule->lookup(name)) entryPointsFound = false;
      lastError = services_.lastError();
    } else {
      // Opening the VxD's name loads it from the system directory.
      deviceHandle = services_.openDevice(kVxdDevice, {0, 0, 0, 0});
    }
    if (deviceHandle && (entryPointsFound || !isNT)) return true;
    lastError = services_.lastError();
    if (attempt == kOpenAttempts) return false;
    processClock().sleepMs(kOpenRetryMs);
  }
}

void MtkDriver::InstallDriverService() {
  const ServiceParameters parameters = mtkService();
  ServiceHandle manager = services_.openServiceManager(kScManagerAllAccess);
  if (!manager) return;
  if (ServiceHandle service = services_.createService(manager, parameters)) {
    services_.closeServiceHandle(service);
  } else if (ServiceHandle existing = services_.openService(manager, kServiceName, kServiceAllAccess)) {
    // A stale registration is replaced.
    services_.writeStdout("Unstalling.\n");
    services_.controlService(existing, kServiceControlStop);
    services_.deleteService(existing);
    services_.closeServiceHandle(existing);
    services_.closeServiceHandle(manager);
    manager = services_.openServiceManager(kScManagerAllAccess);
    if (manager) {
      if (ServiceHandle created = services_.createService(manager, parameters)) {
        services_.writeStdout("Service installed.\n");
        services_.closeServiceHandle(created);
      } else {
        services_.writeStdout("CreateService failed.\n");
      }
    }
  }
  if (manager) services_.closeServiceHandle(manager);
}

void MtkDriver::StartDriverService() {
  ServiceHandle manager = services_.openServiceManager(kScManagerAllAccess);
  ServiceHandle service = manager ? services_.openService(manager, kServiceName, kServiceAllAccess) : 0;
  if (service) services_.startService(service);
  if (service) services_.closeServiceHandle(service);
  if (manager) services_.closeServiceHandle(manager);
}

MtkDriver::~MtkDriver() {
  deviceHandle.reset();
  // Only a file this object installed is removed.
  if (installed_) {
    systemPath = services_.systemDirectory();
    if (!systemPath.empty()) {
      targetPath_ = systemPath + (isNT ? kSysTarget : kVxdTarget);
      fileAttributes = services_.fileAttributes(targetPath_);
      if (fileAttributes != kInvalidFileAttributes)
        services_.setFileAttributes(targetPath_, fileAttributes & ~kFileAttributeReadOnly);
      services_.deleteFile(targetPath_);
    }
  }
  setupApiModule.reset();
}

}  // namespace tarvo
