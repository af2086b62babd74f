// A device manager for a simulated PC: the controllers it reports (IDE
// controllers and SCSI adapters with their 8-port ranges) are the test's or
// the demo's; taking the optical drives away from the system and bringing
// them back only counts, as the simulated drives have no system driver.
#pragma once
#include <string>
#include <vector>

#include "ports/device_manager.h"

namespace tarvo::sim {

class SimDeviceManager : public tarvo::DeviceManager {
 public:
  struct Controller {
    std::string classId;  // kIdeControllerClass or kScsiAdapterClass
    std::string instanceId;
    std::vector<IoRange> ranges;
  };

  void addController(Controller controller) { controllers_.push_back(std::move(controller)); }

  bool RemoveCdromDevices() override {
    ++removals;
    return true;
  }
  int EnumerateClassDevices(const std::string& classId, std::span<DeviceEntry, kDeviceEntries> entries) override {
    int n = 0;
    for (const Controller& c : controllers_) {
      if (c.classId != classId || n == kDeviceEntries) continue;
      entries[size_t(n)] = DeviceEntry{};
      entries[size_t(n)].instanceId = c.instanceId;
      entries[size_t(n)].description = "Simulated controller";
      ++n;
    }
    return n;
  }
  bool GetIoRanges(const std::string& instanceId, IoRangeList& list) override {
    list = IoRangeList{};
    for (const Controller& c : controllers_) {
      if (c.instanceId != instanceId) continue;
      for (const IoRange& r : c.ranges)
        if (r.last - r.first == 7 && list.count < uint32_t(kIoRangeEntries)) list.ranges[list.count++] = r;
    }
    return list.count > 0;
  }
  bool ReenumerateControllers() override {
    ++reenumerations;
    return true;
  }

  int removals = 0;
  int reenumerations = 0;

 private:
  std::vector<Controller> controllers_;
};

}  // namespace tarvo::sim
