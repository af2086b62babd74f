// What the direct port path needs from the system's device manager: make the
// system let go of its optical drives, list the IDE controllers and SCSI
// adapters with their I/O port ranges, and bring the drives back at the end.
// TDevMgr implements it (SetupAPI and cfgmgr32 on Windows, sysfs on Linux);
// tests install fakes. All failures are reported through the results only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tarvo {

// Device setup classes, in the registry's text form of their GUIDs.
// IDE ATA/ATAPI controllers (GUID_DEVCLASS_HDC).
inline constexpr const char* kIdeControllerClass = "{4D36E96A-E325-11CE-BFC1-08002BE10318}";
// SCSI adapters (GUID_DEVCLASS_SCSIADAPTER).
inline constexpr const char* kScsiAdapterClass = "{4D36E97B-E325-11CE-BFC1-08002BE10318}";
// CD-ROM device interface (GUID_DEVINTERFACE_CDROM).
inline constexpr const char* kCdromInterfaceClass = "{53F56308-B6BF-11D0-94F2-00A0C91EFB8B}";

// One device of a class as EnumerateClassDevices lists it. The direct port
// path reads the instance identifier and the description.
struct DeviceEntry {
  std::string instanceId;  // the device's instance identifier (sysfs: the PCI address)
  std::string driverKey;
  std::string description;
  std::string enumeratorName;
  std::string physicalDeviceObjectName;
  std::string locationInformation;
  std::string hardwareIds;
  std::string compatibleIds;
  std::string friendlyName;
  uint32_t address = 0;
  uint32_t uiNumber = 0;
};

inline constexpr int kDeviceEntries = 16;   // the table a caller hands EnumerateClassDevices
inline constexpr int kIoRangeEntries = 8;   // the ranges GetIoRanges keeps

struct IoRange {
  uint64_t first = 0;
  uint64_t last = 0;
};

// The 8-port ranges (ATA command blocks) allocated to one device.
struct IoRangeList {
  uint32_t count = 0;
  std::array<IoRange, kIoRangeEntries> ranges{};
};

class DeviceManager {
 public:
  virtual ~DeviceManager() = default;
  // Makes the system stop using every optical drive; true when nothing failed.
  virtual bool RemoveCdromDevices() = 0;
  // Fills `entries` with the present devices of the class (one of the class
  // texts above) and returns how many; 0 on failure.
  virtual int EnumerateClassDevices(const std::string& classId, std::span<DeviceEntry, kDeviceEntries> entries) = 0;
  // The 8-port I/O ranges of the device; true when at least one was found.
  virtual bool GetIoRanges(const std::string& instanceId, IoRangeList& list) = 0;
  // Asks the system to find the devices behind the IDE controllers and SCSI
  // adapters again (which brings the optical drives back); true when every
  // request succeeded.
  virtual bool ReenumerateControllers() = 0;
};

// The device manager helper of the process: the one a ScopedDeviceManager
// put in place, else the one installed, else null (no port path started).
DeviceManager* deviceManager();
// Makes `manager` the process's own helper (StartPortAccess), destroying any
// earlier one; null destroys it (the end of the port path). A helper put in
// place by a ScopedDeviceManager stays the one in use meanwhile.
void installDeviceManager(std::unique_ptr<DeviceManager> manager);

// Tests and demo builds: `manager` (not owned) is the process's helper for
// the object's lifetime, whatever StartPortAccess installs. Install before
// starting threads.
class ScopedDeviceManager {
 public:
  explicit ScopedDeviceManager(DeviceManager& manager);
  ~ScopedDeviceManager();
  ScopedDeviceManager(const ScopedDeviceManager&) = delete;
  ScopedDeviceManager& operator=(const ScopedDeviceManager&) = delete;

 private:
  DeviceManager* previous_;
};

}  // namespace tarvo
