// A device manager standing in for the system's: controllers of the two
// classes with their 8-port ranges, and a log of the calls made.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "ports/device_manager.h"

namespace tarvo::test {

class FakeDeviceManager : public DeviceManager {
 public:
  struct Controller {
    std::string instanceId;
    std::vector<IoRange> ranges;
  };

  bool RemoveCdromDevices() override {
    calls.push_back("RemoveCdromDevices");
    return true;
  }
  int EnumerateClassDevices(const std::string& classId, std::span<DeviceEntry, kDeviceEntries> entries) override {
    calls.push_back("EnumerateClassDevices(" + std::string(classId == kIdeControllerClass ? "IDE" : "SCSI") + ")");
    const std::vector<Controller>& list = classId == kIdeControllerClass ? ide : scsi;
    int n = 0;
    for (const Controller& c : list) {
      if (n == kDeviceEntries) break;
      entries[size_t(n)].instanceId = c.instanceId;
      entries[size_t(n)].description = "controller " + c.instanceId;
      ++n;
    }
    return n;
  }
  bool GetIoRanges(const std::string& instanceId, IoRangeList& list) override {
    calls.push_back("GetIoRanges(" + instanceId + ")");
    list = IoRangeList{};
    for (const std::vector<Controller>* group : {&ide, &scsi})
      for (const Controller& c : *group)
        if (c.instanceId == instanceId)
          for (const IoRange& r : c.ranges)
            if (list.count < uint32_t(kIoRangeEntries)) list.ranges[list.count++] = r;
    return list.count > 0;
  }
  bool ReenumerateControllers() override {
    calls.push_back("ReenumerateControllers");
    return true;
  }

  std::vector<Controller> ide, scsi;
  std::vector<std::string> calls;
};

}  // namespace tarvo::test
