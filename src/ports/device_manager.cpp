#include "ports/device_manager.h"

namespace tarvo {
namespace {
// Set on the window thread (startup, destruction of the path object) while no
// worker runs.
std::unique_ptr<DeviceManager> ownedManager;
DeviceManager* currentManager = nullptr;
}  // namespace

DeviceManager* deviceManager() { return currentManager; }

void installDeviceManager(std::unique_ptr<DeviceManager> manager) {
  currentManager = manager.get();
  ownedManager = std::move(manager);
}

ScopedDeviceManager::ScopedDeviceManager(DeviceManager& manager) : previous_(currentManager) {
  currentManager = &manager;
}
ScopedDeviceManager::~ScopedDeviceManager() { currentManager = previous_; }

}  // namespace tarvo
