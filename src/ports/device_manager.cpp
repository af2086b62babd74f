#include "ports/device_manager.h"

namespace tarvo {
namespace {
// Changed on the window thread only (startup, the end of the path object,
// test set-up) while no worker runs.
std::unique_ptr<DeviceManager> ownedManager;
DeviceManager* scopedManager = nullptr;
}  // namespace

DeviceManager* deviceManager() { return scopedManager ? scopedManager : ownedManager.get(); }

void installDeviceManager(std::unique_ptr<DeviceManager> manager) { ownedManager = std::move(manager); }

ScopedDeviceManager::ScopedDeviceManager(DeviceManager& manager) : previous_(scopedManager) {
  scopedManager = &manager;
}
ScopedDeviceManager::~ScopedDeviceManager() { scopedManager = previous_; }

}  // namespace tarvo
