// The SetupAPI entry points the MTK path uses to stop and start the CD-ROM
// devices around a flash, loaded at run time from "setupapi.dll". The
// structures cross the seam as the bytes of their Windows layout (the i686
// sizes: SP_DEVINFO_DATA 28, SP_PROPCHANGE_PARAMS 20, SP_DEVINSTALL_PARAMS_A
// 296); the caller fills and reads them with the byte helpers, the Windows
// side hands them to the real functions unchanged.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarvo {

// A device information set; kInvalidDeviceSet is the system's invalid value (-1).
using DeviceSet = uintptr_t;
inline constexpr DeviceSet kInvalidDeviceSet = ~uintptr_t(0);

inline constexpr size_t kDevInfoDataSize = 28;        // SP_DEVINFO_DATA
inline constexpr size_t kPropChangeParamsSize = 20;   // SP_PROPCHANGE_PARAMS
inline constexpr size_t kDevInstallParamsSize = 296;  // SP_DEVINSTALL_PARAMS_A

// A GUID in its 16-byte memory layout (Data1..Data3 little-endian, Data4 as is).
using Guid = std::array<uint8_t, 16>;

class SetupApi {
 public:
  virtual ~SetupApi() = default;
  // Whether the module was loaded.
  virtual bool loaded() const = 0;
  // Whether the module exports `name` (GetProcAddress found it).
  virtual bool lookup(std::string_view name) = 0;

  // SetupDiGetClassDevsA(classGuid, no enumerator, no window, flags).
  virtual DeviceSet getClassDevs(const Guid& classGuid, uint32_t flags) = 0;
  // SetupDiEnumDeviceInfo(set, index, data): `data` is an SP_DEVINFO_DATA.
  virtual bool enumDeviceInfo(DeviceSet set, uint32_t index, std::span<uint8_t> data) = 0;
  // SetupDiSetClassInstallParamsA(set, data, params, params size).
  virtual bool setClassInstallParams(DeviceSet set, std::span<uint8_t> data,
                                     std::span<const uint8_t> params) = 0;
  // SetupDiCallClassInstaller(function, set, data).
  virtual bool callClassInstaller(uint32_t function, DeviceSet set, std::span<uint8_t> data) = 0;
  // SetupDiGetDeviceInstallParamsA(set, data, params): `params` has its cbSize set.
  virtual bool getDeviceInstallParams(DeviceSet set, std::span<uint8_t> data, std::span<uint8_t> params) = 0;
};

}  // namespace tarvo
