#include "ports/port_functions.h"

#include <cstdio>

#include "os/port_access.h"
#include "ports/device_manager.h"
#include "ports/system_port_access.h"

namespace tarvo {
namespace {
// Changed on the window thread (startup, the end of the path object, test
// set-up) before any worker starts: the port access a ScopedPortAccess put in
// place (the simulator's), else the system's made by StartPortAccess.
PortAccess* scopedAccess = nullptr;
std::unique_ptr<PortAccess> systemAccess;

PortAccess* current() { return scopedAccess ? scopedAccess : systemAccess.get(); }

PortAccess* usable() {
  PortAccess* access = current();
  return access != nullptr && access->ready() ? access : nullptr;
}

// The helper beside a simulated port space when the test gave none: it knows
// no controllers and touches nothing (never the real system's drives).
class NoDeviceManager final : public DeviceManager {
 public:
  bool RemoveCdromDevices() override { return true; }
  int EnumerateClassDevices(const std::string&, std::span<DeviceEntry, kDeviceEntries>) override { return 0; }
  bool GetIoRanges(const std::string&, IoRangeList& list) override {
    list = IoRangeList{};
    return false;
  }
  bool ReenumerateControllers() override { return true; }
};
}  // namespace

bool StartPortAccess() {
  if (!scopedAccess && !systemAccess) {
    systemAccess = makeSystemPortAccess();
    // The terminal front-end shows the standard error: say once why no drive
    // will be listed (the window program has none, and says nothing here).
    if (systemAccess && !systemAccess->ready() && !systemAccess->notReadyReason().empty()) {
      std::fprintf(stderr, "tarvo: %s\n", systemAccess->notReadyReason().c_str());
      std::fflush(stderr);
    }
  }
  if (!deviceManager()) {
    installDeviceManager(scopedAccess ? std::make_unique<NoDeviceManager>() : makeSystemDeviceManager());
  }
  return current() != nullptr && deviceManager() != nullptr;
}

void StopPortAccess() { systemAccess.reset(); }

bool PortLibraryReady() { return usable() != nullptr; }

std::string PortAccessNotReadyReason() {
  PortAccess* access = current();
  if (access == nullptr || access->ready()) return {};
  return access->notReadyReason();
}

uint8_t PortReadByte(uint16_t port) {
  PortAccess* access = usable();
  return access ? access->inByte(port) : 0;
}
uint16_t PortReadWord(uint16_t port) {
  PortAccess* access = usable();
  return access ? access->inWord(port) : 0;
}
void PortWriteByte(uint16_t port, uint8_t value) {
  if (PortAccess* access = usable()) access->outByte(port, value);
}
void PortWriteWord(uint16_t port, uint16_t value) {
  if (PortAccess* access = usable()) access->outWord(port, value);
}

ScopedPortAccess::ScopedPortAccess(PortAccess& access) : previous_(scopedAccess) { scopedAccess = &access; }
ScopedPortAccess::~ScopedPortAccess() { scopedAccess = previous_; }

}  // namespace tarvo
