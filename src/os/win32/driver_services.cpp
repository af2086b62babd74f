// The driver services on Windows: each call turns into the Windows call of
// the same name and back.
#include <windows.h>
#include <setupapi.h>

#include <cstdio>
#include <cstring>

#include "os/driver_services.h"

namespace tarvo {

namespace {

#ifndef _WIN64
// The structures cross the seam as bytes of exactly these layouts.
static_assert(sizeof(SP_DEVINFO_DATA) == kDevInfoDataSize, "SP_DEVINFO_DATA layout");
static_assert(sizeof(SP_PROPCHANGE_PARAMS) == kPropChangeParamsSize, "SP_PROPCHANGE_PARAMS layout");
static_assert(sizeof(SP_DEVINSTALL_PARAMS_A) == kDevInstallParamsSize, "SP_DEVINSTALL_PARAMS_A layout");
static_assert(sizeof(GUID) == sizeof(Guid), "GUID layout");
#endif

constexpr DWORD kPathChars = 260;

std::string directory(UINT (WINAPI *get)(LPSTR, UINT)) {
  char buffer[kPathChars + 1] = {};
  const UINT n = get(buffer, kPathChars);
  return n > 0 && n <= kPathChars ? std::string(buffer, n) : std::string();
}

UINT WINAPI tempPathA(LPSTR buffer, UINT size) { return UINT(GetTempPathA(size, buffer)); }

using GetClassDevsFn = HDEVINFO(WINAPI*)(const GUID*, PCSTR, HWND, DWORD);
using EnumDeviceInfoFn = BOOL(WINAPI*)(HDEVINFO, DWORD, PSP_DEVINFO_DATA);
using SetClassInstallParamsFn = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, PSP_CLASSINSTALL_HEADER, DWORD);
using CallClassInstallerFn = BOOL(WINAPI*)(DI_FUNCTION, HDEVINFO, PSP_DEVINFO_DATA);
using GetDeviceInstallParamsFn = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, PSP_DEVINSTALL_PARAMS_A);

template <typename Fn>
Fn procedure(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

class Win32SetupApi final : public SetupApi {
 public:
  explicit Win32SetupApi(HMODULE module) : module_(module) {}
  ~Win32SetupApi() override { FreeLibrary(module_); }
  Win32SetupApi(const Win32SetupApi&) = delete;
  Win32SetupApi& operator=(const Win32SetupApi&) = delete;

  bool loaded() const override { return true; }
  bool lookup(std::string_view name) override {
    return GetProcAddress(module_, std::string(name).c_str()) != nullptr;
  }
  DeviceSet getClassDevs(const Guid& classGuid, uint32_t flags) override {
    auto fn = procedure<GetClassDevsFn>(module_, "SetupDiGetClassDevsA");
    if (!fn) return kInvalidDeviceSet;
    GUID guid;
    std::memcpy(&guid, classGuid.data(), sizeof guid);
    return reinterpret_cast<DeviceSet>(fn(&guid, nullptr, nullptr, flags));
  }
  bool enumDeviceInfo(DeviceSet set, uint32_t index, std::span<uint8_t> data) override {
    auto fn = procedure<EnumDeviceInfoFn>(module_, "SetupDiEnumDeviceInfo");
    return fn && data.size() == sizeof(SP_DEVINFO_DATA) &&
           fn(reinterpret_cast<HDEVINFO>(set), index, reinterpret_cast<PSP_DEVINFO_DATA>(data.data()));
  }
  bool setClassInstallParams(DeviceSet set, std::span<uint8_t> data, std::span<const uint8_t> params) override {
    auto fn = procedure<SetClassInstallParamsFn>(module_, "SetupDiSetClassInstallParamsA");
    return fn && data.size() == sizeof(SP_DEVINFO_DATA) &&
           fn(reinterpret_cast<HDEVINFO>(set), reinterpret_cast<PSP_DEVINFO_DATA>(data.data()),
              reinterpret_cast<PSP_CLASSINSTALL_HEADER>(const_cast<uint8_t*>(params.data())), DWORD(params.size()));
  }
  bool callClassInstaller(uint32_t function, DeviceSet set, std::span<uint8_t> data) override {
    auto fn = procedure<CallClassInstallerFn>(module_, "SetupDiCallClassInstaller");
    return fn && data.size() == sizeof(SP_DEVINFO_DATA) &&
           fn(function, reinterpret_cast<HDEVINFO>(set), reinterpret_cast<PSP_DEVINFO_DATA>(data.data()));
  }
  bool getDeviceInstallParams(DeviceSet set, std::span<uint8_t> data, std::span<uint8_t> params) override {
    auto fn = procedure<GetDeviceInstallParamsFn>(module_, "SetupDiGetDeviceInstallParamsA");
    return fn && data.size() == sizeof(SP_DEVINFO_DATA) && params.size() == sizeof(SP_DEVINSTALL_PARAMS_A) &&
           fn(reinterpret_cast<HDEVINFO>(set), reinterpret_cast<PSP_DEVINFO_DATA>(data.data()),
              reinterpret_cast<PSP_DEVINSTALL_PARAMS_A>(params.data()));
  }

 private:
  HMODULE module_;
};

SC_HANDLE sc(ServiceHandle h) { return reinterpret_cast<SC_HANDLE>(h); }
ServiceHandle handle(SC_HANDLE h) { return reinterpret_cast<ServiceHandle>(h); }

class Win32DriverServices final : public DriverServices {
 public:
  std::string tempPath() override { return directory(tempPathA); }
  std::string windowsDirectory() override { return directory(GetWindowsDirectoryA); }
  std::string systemDirectory() override { return directory(GetSystemDirectoryA); }

  bool writeFile(const std::string& path, std::span<const uint8_t> bytes) override {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
  }
  uint32_t fileAttributes(const std::string& path) override { return GetFileAttributesA(path.c_str()); }
  bool setFileAttributes(const std::string& path, uint32_t attributes) override {
    return SetFileAttributesA(path.c_str(), attributes) != FALSE;
  }
  bool deleteFile(const std::string& path) override { return DeleteFileA(path.c_str()) != FALSE; }
  bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override {
    return CopyFileA(from.c_str(), to.c_str(), failIfExists) != FALSE;
  }

  ServiceHandle openServiceManager(uint32_t access) override {
    return handle(OpenSCManagerA(nullptr, nullptr, access));
  }
  ServiceHandle createService(ServiceHandle manager, const ServiceParameters& p) override {
    return handle(CreateServiceA(sc(manager), p.name.c_str(), p.displayName.c_str(), p.desiredAccess, p.serviceType,
                                 p.startType, p.errorControl, p.binaryPath.c_str(), nullptr, nullptr, nullptr,
                                 nullptr, nullptr));
  }
  ServiceHandle openService(ServiceHandle manager, const std::string& name, uint32_t access) override {
    return handle(OpenServiceA(sc(manager), name.c_str(), access));
  }
  bool controlService(ServiceHandle service, uint32_t control) override {
    SERVICE_STATUS status{};
    return ControlService(sc(service), control, &status) != FALSE;
  }
  bool deleteService(ServiceHandle service) override { return DeleteService(sc(service)) != FALSE; }
  bool startService(ServiceHandle service) override { return StartServiceA(sc(service), 0, nullptr) != FALSE; }
  void closeServiceHandle(ServiceHandle h) override { CloseServiceHandle(sc(h)); }

  std::unique_ptr<DriverDevice> openDevice(const std::string& name, const DeviceOpenParameters& parameters) override {
    uint32_t error = 0;
    std::unique_ptr<DriverDevice> device = openSystemDriverDevice(name, parameters, error);
    if (!device) SetLastError(error);
    return device;
  }
  std::unique_ptr<SetupApi> loadSetupApi() override {
    HMODULE module = LoadLibraryA("setupapi.dll");
    if (!module) return nullptr;
    return std::make_unique<Win32SetupApi>(module);
  }

  uint32_t lastError() override { return GetLastError(); }
  void writeStdout(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
};

}  // namespace

DriverServices& realDriverServices() {
  static Win32DriverServices services;
  return services;
}

}  // namespace tarvo
