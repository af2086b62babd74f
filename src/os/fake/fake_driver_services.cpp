#include "os/fake/fake_driver_services.h"

#include "common/bytes.h"
#include "os/clock.h"

namespace tarvo {

namespace {
// System error codes the fake answers with.
constexpr uint32_t kErrorServiceExists = 1073;
constexpr uint32_t kErrorServiceDoesNotExist = 1060;
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorNoMoreItems = 259;
constexpr uint32_t kErrorProcNotFound = 127;
constexpr uint32_t kErrorModNotFound = 126;
}  // namespace

int FakeDriverServices::count(const std::string& prefix) const {
  int n = 0;
  for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

std::string FakeDriverServices::tempPath() {
  calls.push_back("tempPath");
  return temp;
}
std::string FakeDriverServices::windowsDirectory() {
  calls.push_back("windowsDirectory");
  return windows;
}
std::string FakeDriverServices::systemDirectory() {
  calls.push_back("systemDirectory");
  return system;
}

bool FakeDriverServices::writeFile(const std::string& path, std::span<const uint8_t> bytes) {
  calls.push_back("writeFile " + path);
  auto it = files.find(path);
  if (it != files.end() && (it->second.attributes & kFileAttributeReadOnly)) return fail(kErrorAccessDenied);
  files[path] = File{{bytes.begin(), bytes.end()}, 0x80};
  return true;
}

uint32_t FakeDriverServices::fileAttributes(const std::string& path) {
  calls.push_back("fileAttributes " + path);
  auto it = files.find(path);
  if (it == files.end()) return fail(kErrorFileNotFound), kInvalidFileAttributes;
  return it->second.attributes;
}

bool FakeDriverServices::setFileAttributes(const std::string& path, uint32_t attributes) {
  calls.push_back("setFileAttributes " + path + " " + std::to_string(attributes));
  auto it = files.find(path);
  if (it == files.end()) return fail(kErrorFileNotFound);
  it->second.attributes = attributes;
  return true;
}

bool FakeDriverServices::deleteFile(const std::string& path) {
  calls.push_back("deleteFile " + path);
  auto it = files.find(path);
  if (it == files.end()) return fail(kErrorFileNotFound);
  if (it->second.attributes & kFileAttributeReadOnly) return fail(kErrorAccessDenied);
  files.erase(it);
  return true;
}

bool FakeDriverServices::copyFile(const std::string& from, const std::string& to, bool failIfExists) {
  calls.push_back("copyFile " + from + " " + to + (failIfExists ? " failIfExists" : ""));
  auto src = files.find(from);
  if (src == files.end()) return fail(kErrorFileNotFound);
  auto dst = files.find(to);
  if (dst != files.end() && (failIfExists || (dst->second.attributes & kFileAttributeReadOnly)))
    return fail(kErrorAccessDenied);
  files[to] = src->second;
  return true;
}

ServiceHandle FakeDriverServices::openServiceManager(uint32_t access) {
  calls.push_back("openServiceManager " + std::to_string(access));
  if (!managerAvailable) return fail(kErrorAccessDenied), 0;
  handles_[nextHandle_] = "";
  return nextHandle_++;
}

ServiceHandle FakeDriverServices::createService(ServiceHandle manager, const ServiceParameters& parameters) {
  calls.push_back("createService " + parameters.name);
  if (!handles_.count(manager)) return fail(kErrorInvalidHandle), 0;
  if (services.count(parameters.name)) return fail(kErrorServiceExists), 0;
  if (createFails) return fail(kErrorAccessDenied), 0;
  services[parameters.name] = parameters;
  handles_[nextHandle_] = parameters.name;
  return nextHandle_++;
}

ServiceHandle FakeDriverServices::openService(ServiceHandle manager, const std::string& name, uint32_t access) {
  calls.push_back("openService " + name + " " + std::to_string(access));
  if (!handles_.count(manager)) return fail(kErrorInvalidHandle), 0;
  if (!services.count(name)) return fail(kErrorServiceDoesNotExist), 0;
  handles_[nextHandle_] = name;
  return nextHandle_++;
}

bool FakeDriverServices::controlService(ServiceHandle service, uint32_t control) {
  calls.push_back("controlService " + std::to_string(control));
  auto it = handles_.find(service);
  if (it == handles_.end() || it->second.empty()) return fail(kErrorInvalidHandle);
  running.erase(it->second);
  return true;
}

bool FakeDriverServices::deleteService(ServiceHandle service) {
  calls.push_back("deleteService");
  auto it = handles_.find(service);
  if (it == handles_.end() || it->second.empty()) return fail(kErrorInvalidHandle);
  services.erase(it->second);
  return true;
}

bool FakeDriverServices::startService(ServiceHandle service) {
  calls.push_back("startService");
  auto it = handles_.find(service);
  if (it == handles_.end() || it->second.empty()) return fail(kErrorInvalidHandle);
  if (startFails) return fail(startError);
  running.insert(it->second);
  return true;
}

void FakeDriverServices::closeServiceHandle(ServiceHandle handle) {
  calls.push_back("closeServiceHandle");
  handles_.erase(handle);
}

std::unique_ptr<DriverDevice> FakeDriverServices::openDevice(const std::string& name,
                                                             const DeviceOpenParameters& parameters) {
  calls.push_back("openDevice " + name);
  Clock& clock = processClock();
  openTimesMs.push_back(double(clock.now()) * 1000.0 / double(clock.frequency()));
  uint32_t error = kErrorFileNotFound;
  std::unique_ptr<DriverDevice> device = deviceOpener ? deviceOpener(name, parameters, error) : nullptr;
  if (!device) error_ = error;
  return device;
}

std::unique_ptr<SetupApi> FakeDriverServices::loadSetupApi() {
  calls.push_back("loadSetupApi");
  if (!setupApiLoads) return fail(kErrorModNotFound), nullptr;
  auto module = std::make_unique<FakeSetupApi>(*this);
  setupApi_ = module.get();
  return module;
}

void FakeDriverServices::writeStdout(std::string_view text) { calls.push_back("writeStdout " + std::string(text)); }

// --- SetupAPI ---

namespace {
FakeSetupApi::Call record(std::string name, uint32_t index = 0, std::span<const uint8_t> data = {},
                          std::span<const uint8_t> params = {}) {
  FakeSetupApi::Call c;
  c.name = std::move(name);
  c.index = index;
  c.data.assign(data.begin(), data.end());
  c.params.assign(params.begin(), params.end());
  return c;
}
}  // namespace

FakeSetupApi::~FakeSetupApi() {
  if (owner_.setupApi_ == this) owner_.setupApi_ = nullptr;
}

bool FakeSetupApi::lookup(std::string_view name) {
  calls.push_back(record("lookup " + std::string(name)));
  if (owner_.missingEntryPoints.count(std::string(name))) return owner_.fail(kErrorProcNotFound);
  return true;
}

DeviceSet FakeSetupApi::getClassDevs(const Guid& classGuid, uint32_t flags) {
  Call c = record("getClassDevs");
  c.flags = flags;
  c.guid = classGuid;
  calls.push_back(c);
  return 0x5E7;
}

bool FakeSetupApi::enumDeviceInfo(DeviceSet set, uint32_t index, std::span<uint8_t> data) {
  calls.push_back(record("enumDeviceInfo", index, data));
  if (set != 0x5E7 || index >= owner_.setupAnswers.devices) return owner_.fail(kErrorNoMoreItems);
  if (data.size() != kDevInfoDataSize || getLE32(data.data()) != kDevInfoDataSize) return owner_.fail(1784);
  putLE32(data.data() + 20, 0x1000 + index);  // DevInst
  return true;
}

bool FakeSetupApi::setClassInstallParams(DeviceSet, std::span<uint8_t> data, std::span<const uint8_t> params) {
  calls.push_back(record("setClassInstallParams", 0, data, params));
  return true;
}

bool FakeSetupApi::callClassInstaller(uint32_t function, DeviceSet, std::span<uint8_t> data) {
  calls.push_back(record("callClassInstaller", function, data));
  return owner_.setupAnswers.installerFails ? owner_.fail(0xE0000219) : true;
}

bool FakeSetupApi::getDeviceInstallParams(DeviceSet, std::span<uint8_t> data, std::span<uint8_t> params) {
  calls.push_back(record("getDeviceInstallParams", 0, data, params.first(4)));
  if (params.size() != kDevInstallParamsSize || getLE32(params.data()) != kDevInstallParamsSize)
    return owner_.fail(1784);
  putLE32(params.data() + 4, owner_.setupAnswers.installFlags);
  return true;
}

}  // namespace tarvo
