// Stopping and starting the system's CD-ROM devices around a flash: through
// SetupAPI's property-change installer on the NT line, through the driver on
// the 9x line.
#include "common/bytes.h"
#include "mtk/mtk_driver.h"

namespace tarvo {

namespace {
// GUID_DEVINTERFACE_CDROM {53F56308-B6BF-11D0-94F2-00A0C91EFB8B} (ntddstor.h).
constexpr Guid kCdromInterfaceClass = {0x08, 0x63, 0xF5, 0x53, 0xBF, 0xB6, 0xD0, 0x11,
                                       0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B};
// setupapi.h values.
constexpr uint32_t kDigcfPresent = 0x02, kDigcfProfile = 0x08, kDigcfDeviceInterface = 0x10;
constexpr uint32_t kDifPropertyChange = 0x12;
constexpr uint32_t kDicsStart = 4, kDicsStop = 5;
constexpr uint32_t kDicsFlagConfigSpecific = 2;
constexpr uint32_t kClassInstallHeaderSize = 8;
constexpr uint32_t kDiNeedReboot = 0x100;
}  // namespace

// Applies a state change to every listed device; false when a call failed or
// a device needs a restart for it.
bool MtkDriver::changeCdromState(uint32_t state) {
  if (!setupApiModule) return false;
  bool ok = true;
  for (uint32_t i = 0; i < cdromCount; ++i) {
    // SP_PROPCHANGE_PARAMS: header (cbSize, InstallFunction), StateChange, Scope, HwProfile.
    std::array<uint8_t, kPropChangeParamsSize> params{};
    putLE32(&params[0], kClassInstallHeaderSize);
    putLE32(&params[4], kDifPropertyChange);
    putLE32(&params[8], state);
    putLE32(&params[12], kDicsFlagConfigSpecific);
    putLE32(&params[16], 0);
    std::span<uint8_t> device(cdromList[i]);
    if (!setupApiModule->setClassInstallParams(cdromSet, device, params)) ok = false;
    if (!setupApiModule->callClassInstaller(kDifPropertyChange, cdromSet, device)) ok = false;
    // SP_DEVINSTALL_PARAMS_A: cbSize, then Flags.
    std::array<uint8_t, kDevInstallParamsSize> install{};
    putLE32(&install[0], uint32_t(kDevInstallParamsSize));
    if (!setupApiModule->getDeviceInstallParams(cdromSet, device, install)) ok = false;
    else if (getLE32(&install[4]) & kDiNeedReboot) ok = false;
  }
  return ok;
}

bool MtkDriver::StopCdromDevices() {
  if (!isNT) return MtkStopCdrom() != 0;
  if (!setupApiModule) return false;
  cdromSet = setupApiModule->getClassDevs(kCdromInterfaceClass, kDigcfPresent | kDigcfProfile | kDigcfDeviceInterface);
  cdromCount = 0;
  for (auto& entry : cdromList) {
    entry = {};
    putLE32(entry.data(), uint32_t(kDevInfoDataSize));  // SP_DEVINFO_DATA cbSize
  }
  // The list has room for eight devices; more are left as the system has them.
  while (cdromCount < cdromList.size() &&
         setupApiModule->enumDeviceInfo(cdromSet, cdromCount, cdromList[cdromCount]))
    ++cdromCount;
  return changeCdromState(kDicsStop);
}

bool MtkDriver::StartCdromDevices() {
  if (!isNT) return true;
  return changeCdromState(kDicsStart);
}

}  // namespace tarvo
