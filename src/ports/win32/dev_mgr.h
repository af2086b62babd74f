// TDevMgr on Windows: SetupAPI and the configuration manager, both loaded at
// run time. Every operation first checks the 21 required entries and does
// nothing (false, 0) when one is missing.
#pragma once
#include <windows.h>

#include <string>

#include "ports/device_manager.h"

namespace tarvo {

class TDevMgr final : public DeviceManager {
 public:
  TDevMgr();
  // Tests: the entries are looked up in these modules instead.
  TDevMgr(const char* setupapiModule, const char* cfgmgrModule);
  ~TDevMgr() override;
  TDevMgr(const TDevMgr&) = delete;
  TDevMgr& operator=(const TDevMgr&) = delete;

  bool RemoveCdromDevices() override;
  // Removes the one CD-ROM interface device whose identifier is `instanceId`.
  bool RemoveDevice(const std::string& instanceId);
  int EnumerateClassDevices(const std::string& classId, std::span<DeviceEntry, kDeviceEntries> entries) override;
  bool GetIoRanges(const std::string& instanceId, IoRangeList& list) override;
  bool ReenumerateDevice(const std::string& instanceId);
  bool ReenumerateControllers() override;

  // All required entries were found.
  bool complete() const;

 private:
  bool remove(const std::string* instanceId);

  HMODULE setupapi_ = nullptr;
  HMODULE cfgmgr_ = nullptr;
};

}  // namespace tarvo
