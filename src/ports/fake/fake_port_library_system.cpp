#include "ports/fake/fake_port_library_system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ports/ntport_exports.h"

namespace tarvo {

namespace {

FakePortLibrarySystem* current = nullptr;

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

uint8_t TARVO_PORTLIB_CALL fakeInport(uint32_t port) {
  current->portLog.push_back("inb " + hex(port));
  return uint8_t(current->portValues[uint16_t(port)]);
}
void TARVO_PORTLIB_CALL fakeOutport(uint32_t port, uint32_t value) {
  current->portLog.push_back("outb " + hex(port) + " " + hex(value & 0xFF));
}
uint16_t TARVO_PORTLIB_CALL fakeInportW(uint32_t port) {
  current->portLog.push_back("inw " + hex(port));
  return current->portValues[uint16_t(port)];
}
void TARVO_PORTLIB_CALL fakeOutportW(uint32_t port, uint32_t value) {
  current->portLog.push_back("outw " + hex(port) + " " + hex(value & 0xFFFF));
}
uint32_t TARVO_PORTLIB_CALL fakeGetLastState(char* text) {
  current->portLog.push_back("state");
  std::snprintf(text, portlib::kStateTextSize, "%s", current->libraryState == 0 ? "ok" : "driver not running");
  return current->libraryState;
}

class FakeModule final : public LoadedModule {
 public:
  explicit FakeModule(FakePortLibrarySystem& system) : system_(system) { ++system_.loadedModules; }
  ~FakeModule() override { --system_.loadedModules; }
  void* entry(const char* name) override {
    if (system_.missingExports.count(name)) return nullptr;
    const std::string n = name;
    if (n == portlib::kInport) return reinterpret_cast<void*>(&fakeInport);
    if (n == portlib::kOutport) return reinterpret_cast<void*>(&fakeOutport);
    if (n == portlib::kInportW) return reinterpret_cast<void*>(&fakeInportW);
    if (n == portlib::kOutportW) return reinterpret_cast<void*>(&fakeOutportW);
    if (n == portlib::kGetLastState) return reinterpret_cast<void*>(&fakeGetLastState);
    return nullptr;
  }

 private:
  FakePortLibrarySystem& system_;
};

}  // namespace

FakePortLibrarySystem::FakePortLibrarySystem() { current = this; }
FakePortLibrarySystem::~FakePortLibrarySystem() {
  if (current == this) current = nullptr;
}

int FakePortLibrarySystem::writes(const std::string& path) const {
  return int(std::count(calls.begin(), calls.end(), "writeFile " + path));
}

std::optional<std::string> FakePortLibrarySystem::systemDirectory() {
  calls.push_back("systemDirectory");
  return directory;
}

bool FakePortLibrarySystem::fileExists(const std::string& path) { return files.count(path) != 0; }

uint64_t FakePortLibrarySystem::fileSize(const std::string& path) {
  auto it = files.find(path);
  return it == files.end() ? 0 : it->second.size();
}

bool FakePortLibrarySystem::writeFile(const std::string& path, std::span<const uint8_t> bytes) {
  calls.push_back("writeFile " + path);
  if (unwritable.count(path)) return false;
  files[path].assign(bytes.begin(), bytes.end());
  return true;
}

bool FakePortLibrarySystem::registryKeyExists(const std::string& key) { return registry.count(key) != 0; }

bool FakePortLibrarySystem::createRegistryKey(const std::string& key) {
  calls.push_back("createKey " + key);
  registry[key];
  return true;
}

bool FakePortLibrarySystem::setRegistryDword(const std::string& key, const std::string& name, uint32_t value) {
  calls.push_back("setValue " + name);
  if (!registry.count(key)) return false;
  registry[key][name] = RegistryValue{RegistryValue::Kind::Dword, value, {}};
  return true;
}

bool FakePortLibrarySystem::setRegistryString(const std::string& key, const std::string& name,
                                              const std::string& value, bool expandable) {
  calls.push_back("setValue " + name);
  if (!registry.count(key)) return false;
  registry[key][name] =
      RegistryValue{expandable ? RegistryValue::Kind::ExpandString : RegistryValue::Kind::String, 0, value};
  return true;
}

bool FakePortLibrarySystem::createService(const ServiceParameters& service) {
  calls.push_back("createService " + service.name);
  if (serviceCreationFails) return false;
  services.push_back(service);
  return true;
}

bool FakePortLibrarySystem::startService(const std::string& name) {
  calls.push_back("startService " + name);
  const bool known = std::any_of(services.begin(), services.end(), [&](const ServiceParameters& s) { return s.name == name; });
  if (known) started.push_back(name);
  return known;
}

std::unique_ptr<LoadedModule> FakePortLibrarySystem::loadLibrary(const std::string& name) {
  calls.push_back("loadLibrary " + name);
  if (!loadable || !directory) return nullptr;
  const std::string& dir = *directory;
  const std::string path = (!dir.empty() && dir.back() == '\\') ? dir + name : dir + "\\" + name;
  if (!files.count(path)) return nullptr;
  return std::make_unique<FakeModule>(*this);
}

}  // namespace tarvo
