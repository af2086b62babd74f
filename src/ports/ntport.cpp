#include "ports/ntport.h"

#include <array>

#include "os/port_library_system.h"
#include "os/system_services.h"
#include "release/release_data.h"

namespace tarvo {

namespace {

// Service key values and service parameters (Windows service control
// manager: SERVICE_KERNEL_DRIVER, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL for
// the key; SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE for the created service).
constexpr uint32_t kServiceKernelDriver = 1;
constexpr uint32_t kKeyStartAuto = 2;
constexpr uint32_t kKeyErrorNormal = 1;
constexpr uint32_t kServiceDemandStart = 3;
constexpr uint32_t kServiceErrorIgnore = 0;

// Set by a test build of the program before startup; otherwise the release's.
bool imagesOverridden = false;
PortLibraryImages overriddenImages;

}  // namespace

PortLibraryImages portLibraryImages() {
  if (imagesOverridden) return overriddenImages;
  return {release::portLibraryImage(), release::portDriverImage()};
}

void setPortLibraryImages(PortLibraryImages images) {
  overriddenImages = images;
  imagesOverridden = true;
}

bool IsNTLine() {
  VersionInfo info;
  return systemServices().queryVersion(info) && info.platformId == kPlatformNT;
}

TNtPort::TNtPort(PortLibrarySystem& system, PortLibraryImages images, bool ntLine)
    : system_(system), images_(images), ntLine_(ntLine) {
  // A build without the library's images installs nothing: not ready.
  if (images_.library.empty() || (ntLine_ && images_.driver.empty())) return;
  if (InstallPortLibrary()) load();
}

TNtPort::~TNtPort() = default;  // the module is freed with library_

std::string TNtPort::inSystemDirectory(const std::string& directory, const char* name) const {
  if (!directory.empty() && directory.back() == '\\') return directory + name;
  return directory + "\\" + name;
}

bool TNtPort::ensureFile(const std::string& path, std::span<const uint8_t> image, bool& written) {
  if (system_.fileExists(path) && system_.fileSize(path) == image.size()) return true;
  written = true;
  system_.writeFile(path, image);
  return system_.fileExists(path);
}

bool TNtPort::InstallPortLibrary() {
  bool written = false;
  if (ntLine_ && !system_.registryKeyExists(kPortServiceKey)) {
    // A key that exists is left as it is: it may belong to an installation
    // that works.
    system_.createRegistryKey(kPortServiceKey);
    system_.setRegistryDword(kPortServiceKey, "Type", kServiceKernelDriver);
    system_.setRegistryDword(kPortServiceKey, "Start", kKeyStartAuto);
    system_.setRegistryDword(kPortServiceKey, "ErrorControl", kKeyErrorNormal);
    system_.setRegistryString(kPortServiceKey, "DisplayName", kPortServiceDisplayName, false);
    const std::optional<std::string> directory = system_.systemDirectory();
    const std::string imagePath = directory ? "\\??\\" + inSystemDirectory(*directory, kPortDriverFile) : "";
    system_.setRegistryString(kPortServiceKey, "ImagePath", imagePath, true);
  }

  // Without the system directory there is no place for the files (a bare
  // name would land in whatever directory is current).
  const std::optional<std::string> directory = system_.systemDirectory();
  if (!directory || directory->empty()) return false;
  if (!ensureFile(inSystemDirectory(*directory, kPortLibraryFile), images_.library, written)) return false;
  if (ntLine_) {
    if (!ensureFile(inSystemDirectory(*directory, kPortDriverFile), images_.driver, written)) return false;
    if (written) {
      CreatePortService();
      StartPortService();
    }
  }
  return true;
}

bool TNtPort::CreatePortService() {
  return system_.createService(ServiceParameters{kPortServiceName, kPortServiceDisplayName, kPortServiceBinary,
                                           kServiceKernelDriver, kServiceDemandStart, kServiceErrorIgnore});
}

bool TNtPort::StartPortService() { return system_.startService(kPortServiceName); }

void TNtPort::load() {
  library_ = system_.loadLibrary(kPortLibraryFile);
  if (!library_) return;
  Inport_ = reinterpret_cast<portlib::InportFn>(library_->entry(portlib::kInport));
  Outport_ = reinterpret_cast<portlib::OutportFn>(library_->entry(portlib::kOutport));
  InportW_ = reinterpret_cast<portlib::InportWFn>(library_->entry(portlib::kInportW));
  OutportW_ = reinterpret_cast<portlib::OutportWFn>(library_->entry(portlib::kOutportW));
  GetLastState_ = reinterpret_cast<portlib::GetLastStateFn>(library_->entry(portlib::kGetLastState));
  if (!Inport_ || !Outport_ || !InportW_ || !OutportW_ || !GetLastState_) return;
  // The library reports a driver that does not run only once it was used.
  InportW_(kTrialPort);
  std::array<char, portlib::kStateTextSize> text{};
  lastState_ = GetLastState_(text.data());
  ready_ = lastState_ == 0;
}

uint8_t TNtPort::inByte(uint16_t port) { return ready_ ? Inport_(port) : 0; }
uint16_t TNtPort::inWord(uint16_t port) { return ready_ ? InportW_(port) : 0; }
void TNtPort::outByte(uint16_t port, uint8_t value) {
  if (ready_) Outport_(port, value);
}
void TNtPort::outWord(uint16_t port, uint16_t value) {
  if (ready_) OutportW_(port, value);
}

}  // namespace tarvo
