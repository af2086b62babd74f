#include "ports/win32/dev_mgr.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "common/bytes.h"

namespace tarvo {

namespace {

// SetupAPI and cfgmgr32 values (setupapi.h, cfgmgr32.h).
constexpr DWORD kDigcfPresent = 0x2;
constexpr DWORD kDigcfAllClasses = 0x4;
constexpr DWORD kDigcfDeviceInterface = 0x10;
constexpr DWORD kDifRemove = 0x5;
constexpr DWORD kDifPropertyChange = 0x12;
constexpr DWORD kDicsStop = 5;
constexpr DWORD kDicsFlagConfigSpecific = 2;
constexpr DWORD kErrorNoMoreItems = 259;
constexpr DWORD kCrSuccess = 0;
constexpr ULONG kAllocLogConf = 2;
constexpr ULONG kResTypeIo = 2;
constexpr ULONG kIoDescriptorBytes = 68;  // the I/O resource as read: count, type, base, end, flags, range
constexpr int kDeviceIdChars = 256;
constexpr int kInstanceIdChars = 512;
constexpr int kPropertyBytes = 256;

// Device registry properties (SPDRP_*).
constexpr DWORD kSpdrpDeviceDesc = 0x0, kSpdrpHardwareId = 0x1, kSpdrpCompatibleIds = 0x2, kSpdrpDriver = 0x9,
                kSpdrpFriendlyName = 0xC, kSpdrpLocationInformation = 0xD, kSpdrpPhysicalDeviceObjectName = 0xE,
                kSpdrpUiNumber = 0x10, kSpdrpEnumeratorName = 0x16, kSpdrpAddress = 0x1C;

// The records passed to SetupAPI (32-bit layouts).
struct DevInfoData {  // SP_DEVINFO_DATA
  DWORD cbSize;
  GUID classGuid;
  DWORD devInst;
  ULONG_PTR reserved;
};
static_assert(sizeof(DevInfoData) == 28, "SP_DEVINFO_DATA of a 32-bit process");
struct PropChangeParams {  // SP_PROPCHANGE_PARAMS
  DWORD cbSize;
  DWORD installFunction;
  DWORD stateChange;
  DWORD scope;
  DWORD hwProfile;
};
static_assert(sizeof(PropChangeParams) == 20, "SP_PROPCHANGE_PARAMS");

using GetClassDevsFn = HANDLE(WINAPI*)(const GUID*, const char*, HWND, DWORD);
using EnumDeviceInfoFn = BOOL(WINAPI*)(HANDLE, DWORD, DevInfoData*);
using DestroyDeviceInfoListFn = BOOL(WINAPI*)(HANDLE);
using GetDeviceRegistryPropertyFn = BOOL(WINAPI*)(HANDLE, DevInfoData*, DWORD, DWORD*, BYTE*, DWORD, DWORD*);
using CallClassInstallerFn = BOOL(WINAPI*)(DWORD, HANDLE, DevInfoData*);
using SetClassInstallParamsFn = BOOL(WINAPI*)(HANDLE, DevInfoData*, PropChangeParams*, DWORD);
using GetDeviceInstanceIdFn = BOOL(WINAPI*)(HANDLE, DevInfoData*, char*, DWORD, DWORD*);
using GetDeviceIdFn = DWORD(WINAPI*)(DWORD, char*, ULONG, ULONG);
using LocateDevNodeFn = DWORD(WINAPI*)(DWORD*, const char*, ULONG);
using ReenumerateDevNodeFn = DWORD(WINAPI*)(DWORD, ULONG);
using GetFirstLogConfFn = DWORD(WINAPI*)(ULONG_PTR*, DWORD, ULONG);
using GetNextResDesFn = DWORD(WINAPI*)(ULONG_PTR*, ULONG_PTR, ULONG, ULONG*, ULONG);
using GetResDesDataFn = DWORD(WINAPI*)(ULONG_PTR, void*, ULONG, ULONG);
using FreeHandleFn = DWORD(WINAPI*)(ULONG_PTR);

// The process-wide entry table, in the order of the two libraries.
struct Entry {
  const char* name;
  bool fromSetupapi;
  bool required;
  FARPROC address;
};
std::array<Entry, 27> entries = {{
    {"SetupDiGetClassDevsA", true, true, nullptr},
    {"SetupDiEnumDeviceInfo", true, true, nullptr},
    {"SetupDiEnumDeviceInterfaces", true, true, nullptr},
    {"SetupDiGetDeviceInterfaceDetailA", true, true, nullptr},
    {"SetupDiDestroyDeviceInfoList", true, true, nullptr},
    {"SetupDiGetDeviceRegistryPropertyA", true, true, nullptr},
    {"SetupDiGetClassImageIndex", true, true, nullptr},
    {"SetupDiCallClassInstaller", true, true, nullptr},
    {"SetupDiSetClassInstallParamsA", true, true, nullptr},
    {"SetupDiOpenClassRegKey", true, true, nullptr},
    {"SetupDiGetClassImageList", true, true, nullptr},
    {"SetupDiDestroyClassImageList", true, true, nullptr},
    {"SetupDiGetDeviceInstanceIdA", true, true, nullptr},
    {"CM_Get_Device_IDA", false, true, nullptr},
    {"CM_Get_Child", false, true, nullptr},
    {"CM_Get_DevNode_Registry_PropertyA", false, true, nullptr},
    {"CM_Get_Sibling", false, true, nullptr},
    {"CM_Get_Parent", false, true, nullptr},
    {"CM_Get_DevNode_Status", false, true, nullptr},
    {"CM_Locate_DevNodeA", false, true, nullptr},
    {"CM_Reenumerate_DevNode", false, true, nullptr},
    {"CM_Get_First_Log_Conf", false, false, nullptr},
    {"CM_Get_Next_Log_Conf", false, false, nullptr},
    {"CM_Get_Next_Res_Des", false, false, nullptr},
    {"CM_Get_Res_Des_Data", false, false, nullptr},
    {"CM_Free_Res_Des_Handle", false, false, nullptr},
    {"CM_Free_Log_Conf_Handle", false, false, nullptr},
}};

template <typename Fn>
Fn fn(const char* name) {
  for (const Entry& e : entries)
    if (std::string_view(e.name) == name) return reinterpret_cast<Fn>(reinterpret_cast<void*>(e.address));
  return nullptr;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" into a GUID; false when malformed.
bool parseGuid(const std::string& text, GUID& guid) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  unsigned long d1 = 0;
  unsigned int d2 = 0, d3 = 0, b[8] = {};
  if (std::sscanf(text.c_str(), "{%8lx-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &d1, &d2, &d3, &b[0], &b[1], &b[2], &b[3],
                  &b[4], &b[5], &b[6], &b[7]) != 11)
    return false;
  guid.Data1 = d1;
  guid.Data2 = uint16_t(d2);
  guid.Data3 = uint16_t(d3);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = uint8_t(b[i]);
  return true;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

}  // namespace

TDevMgr::TDevMgr() : TDevMgr("Setupapi.dll", "cfgmgr32.dll") {}

TDevMgr::TDevMgr(const char* setupapiModule, const char* cfgmgrModule) {
  setupapi_ = LoadLibraryA(setupapiModule);
  cfgmgr_ = LoadLibraryA(cfgmgrModule);
  for (Entry& e : entries) {
    HMODULE module = e.fromSetupapi ? setupapi_ : cfgmgr_;
    e.address = module ? GetProcAddress(module, e.name) : nullptr;
  }
}

TDevMgr::~TDevMgr() {
  for (Entry& e : entries) e.address = nullptr;
  if (setupapi_) FreeLibrary(setupapi_);
  if (cfgmgr_) FreeLibrary(cfgmgr_);
}

bool TDevMgr::complete() const {
  return std::all_of(entries.begin(), entries.end(), [](const Entry& e) { return !e.required || e.address; });
}

bool TDevMgr::RemoveCdromDevices() { return remove(nullptr); }
bool TDevMgr::RemoveDevice(const std::string& instanceId) { return remove(&instanceId); }

bool TDevMgr::remove(const std::string* instanceId) {
  if (!complete()) return false;
  bool result = instanceId == nullptr;
  GUID cdrom{};
  parseGuid(kCdromInterfaceClass, cdrom);
  HANDLE set = fn<GetClassDevsFn>("SetupDiGetClassDevsA")(&cdrom, nullptr, nullptr, kDigcfDeviceInterface);
  if (set == INVALID_HANDLE_VALUE) return false;
  DevInfoData member{};
  member.cbSize = sizeof member;
  for (DWORD i = 0; fn<EnumDeviceInfoFn>("SetupDiEnumDeviceInfo")(set, i, &member); ++i) {
    if (instanceId) {
      char id[kDeviceIdChars] = {};
      if (fn<GetDeviceIdFn>("CM_Get_Device_IDA")(member.devInst, id, kDeviceIdChars, 0) != kCrSuccess) continue;
      if (*instanceId != id) continue;
    }
    PropChangeParams params{8, kDifPropertyChange, kDicsStop, kDicsFlagConfigSpecific, 0};
    if (!fn<SetClassInstallParamsFn>("SetupDiSetClassInstallParamsA")(set, &member, &params, sizeof params)) continue;
    if (fn<CallClassInstallerFn>("SetupDiCallClassInstaller")(kDifRemove, set, &member) && instanceId) {
      result = true;
      break;
    }
  }
  fn<DestroyDeviceInfoListFn>("SetupDiDestroyDeviceInfoList")(set);
  return result;
}

int TDevMgr::EnumerateClassDevices(const std::string& classId, std::span<DeviceEntry, kDeviceEntries> table) {
  if (!complete()) return 0;
  const std::string classText = upper(classId);
  HANDLE set = fn<GetClassDevsFn>("SetupDiGetClassDevsA")(nullptr, nullptr, nullptr, kDigcfPresent | kDigcfAllClasses);
  if (set == INVALID_HANDLE_VALUE) return 0;
  auto property = fn<GetDeviceRegistryPropertyFn>("SetupDiGetDeviceRegistryPropertyA");
  int count = 0;
  DevInfoData member{};
  member.cbSize = sizeof member;
  for (DWORD i = 0; fn<EnumDeviceInfoFn>("SetupDiEnumDeviceInfo")(set, i, &member); ++i) {
    char driver[kInstanceIdChars] = {};
    if (!property(set, &member, kSpdrpDriver, nullptr, reinterpret_cast<BYTE*>(driver), sizeof driver - 1, nullptr))
      continue;
    if (upper(driver).find(classText) == std::string::npos) continue;
    // What happens beyond the caller's table is not settled: the rest is not listed.
    if (count == kDeviceEntries) continue;
    DeviceEntry& e = table[size_t(count)];
    e = DeviceEntry{};
    e.driverKey = driver;
    char id[kInstanceIdChars] = {};
    if (fn<GetDeviceInstanceIdFn>("SetupDiGetDeviceInstanceIdA")(set, &member, id, kInstanceIdChars - 1, nullptr))
      e.instanceId = id;
    auto text = [&](DWORD which) {
      char value[kPropertyBytes] = {};
      property(set, &member, which, nullptr, reinterpret_cast<BYTE*>(value), sizeof value - 1, nullptr);
      return std::string(value);
    };
    auto number = [&](DWORD which) {
      DWORD value = 0;
      property(set, &member, which, nullptr, reinterpret_cast<BYTE*>(&value), sizeof value, nullptr);
      return uint32_t(value);
    };
    e.description = text(kSpdrpDeviceDesc);
    e.enumeratorName = text(kSpdrpEnumeratorName);
    e.physicalDeviceObjectName = text(kSpdrpPhysicalDeviceObjectName);
    e.locationInformation = text(kSpdrpLocationInformation);
    e.hardwareIds = text(kSpdrpHardwareId);
    e.compatibleIds = text(kSpdrpCompatibleIds);
    e.friendlyName = text(kSpdrpFriendlyName);
    e.address = number(kSpdrpAddress);
    e.uiNumber = number(kSpdrpUiNumber);
    ++count;
  }
  fn<DestroyDeviceInfoListFn>("SetupDiDestroyDeviceInfoList")(set);
  const DWORD error = GetLastError();
  if (error != 0 && error != kErrorNoMoreItems) return 0;
  return count;
}

bool TDevMgr::GetIoRanges(const std::string& instanceId, IoRangeList& list) {
  list = IoRangeList{};
  if (!complete()) return false;
  auto firstLogConf = fn<GetFirstLogConfFn>("CM_Get_First_Log_Conf");
  auto nextResDes = fn<GetNextResDesFn>("CM_Get_Next_Res_Des");
  auto resDesData = fn<GetResDesDataFn>("CM_Get_Res_Des_Data");
  auto freeResDes = fn<FreeHandleFn>("CM_Free_Res_Des_Handle");
  auto freeLogConf = fn<FreeHandleFn>("CM_Free_Log_Conf_Handle");
  if (!firstLogConf || !nextResDes || !resDesData || !freeResDes || !freeLogConf) return false;
  DWORD node = 0;
  if (fn<LocateDevNodeFn>("CM_Locate_DevNodeA")(&node, instanceId.c_str(), 0) != kCrSuccess) return false;
  ULONG_PTR logConf = 0;
  if (firstLogConf(&logConf, node, kAllocLogConf) != kCrSuccess) return false;
  ULONG_PTR current = logConf;
  ULONG_PTR descriptor = 0;
  bool first = true;
  while (nextResDes(&descriptor, current, kResTypeIo, nullptr, 0) == kCrSuccess) {
    if (!first) freeResDes(current);
    first = false;
    current = descriptor;
    std::array<uint8_t, kIoDescriptorBytes> data{};
    if (resDesData(descriptor, data.data(), ULONG(data.size()), 0) != kCrSuccess) break;
    // IO_DES (byte-packed): count, type, then the 64-bit allocated base and end.
    const uint64_t base = getLE32(&data[8]) | (uint64_t(getLE32(&data[12])) << 32);
    const uint64_t end = getLE32(&data[16]) | (uint64_t(getLE32(&data[20])) << 32);
    if (end >= base && end - base + 1 == 8 && list.count < uint32_t(kIoRangeEntries))
      list.ranges[list.count++] = IoRange{base, end};
  }
  if (!first) freeResDes(current);
  freeLogConf(logConf);
  return list.count > 0;
}

bool TDevMgr::ReenumerateDevice(const std::string& instanceId) {
  if (!complete()) return false;
  DWORD node = 0;
  if (fn<LocateDevNodeFn>("CM_Locate_DevNodeA")(&node, instanceId.c_str(), 0) != kCrSuccess) return false;
  return fn<ReenumerateDevNodeFn>("CM_Reenumerate_DevNode")(node, 0) == kCrSuccess;
}

bool TDevMgr::ReenumerateControllers() {
  if (!complete()) return false;
  std::array<DeviceEntry, kDeviceEntries> table;
  for (const char* classId : {kIdeControllerClass, kScsiAdapterClass}) {
    const int count = EnumerateClassDevices(classId, table);
    bool ok = true;
    for (int i = 0; i < count; ++i)
      if (!ReenumerateDevice(table[size_t(i)].instanceId)) ok = false;
    if (!ok) return false;  // the adapters wait until the controllers came back
  }
  return true;
}

}  // namespace tarvo
