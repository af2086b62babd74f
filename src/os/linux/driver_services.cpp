// Linux has no MTK driver and no service manager: directories and files are
// the host's, every service call fails and no driver device can be opened,
// so the MTK path finds no drive.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "os/driver_services.h"

namespace tarvo {

namespace {

class LinuxDriverServices : public DriverServices {
 public:
  std::string tempPath() override {
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
  }
  std::string windowsDirectory() override { return {}; }
  std::string systemDirectory() override { return {}; }

  bool writeFile(const std::string& path, std::span<const uint8_t> bytes) override {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return remember(bool(f));
  }
  uint32_t fileAttributes(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return remember(false), kInvalidFileAttributes;
    return (st.st_mode & S_IWUSR) ? 0x80u : kFileAttributeReadOnly;
  }
  bool setFileAttributes(const std::string& path, uint32_t attributes) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return remember(false);
    const mode_t mode = (attributes & kFileAttributeReadOnly) ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | S_IWUSR);
    return remember(::chmod(path.c_str(), mode) == 0);
  }
  bool deleteFile(const std::string& path) override { return remember(::unlink(path.c_str()) == 0); }
  bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override {
    if (failIfExists && ::access(to.c_str(), F_OK) == 0) return remember(false);
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) return remember(false);
    out << in.rdbuf();
    return remember(bool(out));
  }

  ServiceHandle openServiceManager(uint32_t) override { return fail(); }
  ServiceHandle createService(ServiceHandle, const ServiceParameters&) override { return fail(); }
  ServiceHandle openService(ServiceHandle, const std::string&, uint32_t) override { return fail(); }
  bool controlService(ServiceHandle, uint32_t) override { return fail() != 0; }
  bool deleteService(ServiceHandle) override { return fail() != 0; }
  bool startService(ServiceHandle) override { return fail() != 0; }
  void closeServiceHandle(ServiceHandle) override {}

  std::unique_ptr<DriverDevice> openDevice(const std::string& name, const DeviceOpenParameters& parameters) override {
    std::unique_ptr<DriverDevice> device = openSystemDriverDevice(name, parameters, error_);
    return device;
  }
  std::unique_ptr<SetupApi> loadSetupApi() override { return nullptr; }

  uint32_t lastError() override { return error_; }
  void writeStdout(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }

 private:
  // Failures read as "not found", the code a missing driver gives on Windows.
  bool remember(bool ok) {
    if (!ok) error_ = kErrorFileNotFound;
    return ok;
  }
  ServiceHandle fail() {
    error_ = kErrorFileNotFound;
    return 0;
  }
  uint32_t error_ = 0;
};

}  // namespace

std::unique_ptr<DriverDevice> openSystemDriverDevice(const std::string&, const DeviceOpenParameters&,
                                                     uint32_t& error) {
  error = kErrorFileNotFound;  // there is no such driver on Linux
  return nullptr;
}

DriverServices& realDriverServices() {
  static LinuxDriverServices services;
  return services;
}

}  // namespace tarvo
