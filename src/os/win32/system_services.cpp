// The system services on Windows: each call turns into the Windows call and
// back, nothing more.
#include <windows.h>

#include "os/hi_timer.h"
#include "os/system_services.h"
#include "os/win32/wide_text.h"

namespace tarvo {

namespace {

static_assert(sizeof(OSVERSIONINFOA) == kVersionRecordSize, "the ANSI version record is 148 bytes");
static_assert(sizeof(SYSTEM_POWER_STATUS) == 12, "SYSTEM_POWER_STATUS layout");

using AllocateAndInitializeSidFn = BOOL(WINAPI*)(PSID_IDENTIFIER_AUTHORITY, BYTE, DWORD, DWORD,
                                                 DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, PSID*);
using CheckTokenMembershipFn = BOOL(WINAPI*)(HANDLE, PSID, PBOOL);
using FreeSidFn = PVOID(WINAPI*)(PSID);

template <typename Fn>
Fn lookUp(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

class Win32SystemServices final : public SystemServices {
 public:
  bool queryVersion(VersionInfo& info) override {
    info = VersionInfo{};
    OSVERSIONINFOA record{};
    record.dwOSVersionInfoSize = kVersionRecordSize;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL ok = GetVersionExA(&record);
#pragma GCC diagnostic pop
    if (!ok) return false;
    info.majorVersion = record.dwMajorVersion;
    info.minorVersion = record.dwMinorVersion;
    info.buildNumber = record.dwBuildNumber;
    info.platformId = record.dwPlatformId;
    return true;
  }

  bool queryIsWow64() override { return tarvo::queryIsWow64(); }

  AdminQuery queryAdministrators() override {
    // Looked up at run time: the membership function is missing before Windows 2000.
    HMODULE advapi = LoadLibraryA("advapi32.dll");
    if (!advapi) return AdminQuery::FunctionsMissing;
    auto allocateSid = lookUp<AllocateAndInitializeSidFn>(advapi, "AllocateAndInitializeSid");
    auto checkMembership = lookUp<CheckTokenMembershipFn>(advapi, "CheckTokenMembership");
    auto freeSid = lookUp<FreeSidFn>(advapi, "FreeSid");
    if (!allocateSid || !checkMembership || !freeSid) {
      FreeLibrary(advapi);
      return AdminQuery::FunctionsMissing;
    }
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;  // authority 5
    PSID administrators = nullptr;
    if (!allocateSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID /* 32 */,
                     DOMAIN_ALIAS_RID_ADMINS /* 544 */, 0, 0, 0, 0, 0, 0, &administrators)) {
      FreeLibrary(advapi);
      return AdminQuery::GroupIdFailed;
    }
    // A null token: the thread's impersonation token, or else the process token.
    BOOL member = FALSE;
    const BOOL asked = checkMembership(nullptr, administrators, &member);
    freeSid(administrators);
    FreeLibrary(advapi);
    if (!asked) return AdminQuery::CheckFailed;
    return member ? AdminQuery::Member : AdminQuery::NotMember;
  }

  PrivilegeResult enableShutdownPrivilege() override {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
      return PrivilegeResult::TokenOpenFailed;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
      CloseHandle(token);
      return PrivilegeResult::LookupFailed;
    }
    // AdjustTokenPrivileges succeeds also when it could not assign the
    // privilege; only the last error tells (ERROR_NOT_ALL_ASSIGNED).
    SetLastError(ERROR_SUCCESS);
    const BOOL adjusted = AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(token);
    if (!adjusted || error != ERROR_SUCCESS) return PrivilegeResult::NotAssigned;
    return PrivilegeResult::Enabled;
  }

  bool exitWindows(uint32_t flags) override {
    // A planned restart to finish a software installation.
    return ExitWindowsEx(flags, SHTDN_REASON_MAJOR_SOFTWARE | SHTDN_REASON_MINOR_INSTALLATION |
                                    SHTDN_REASON_FLAG_PLANNED) != FALSE;
  }

  PowerStatus queryPowerStatus() override {
    PowerStatus status;
    SYSTEM_POWER_STATUS system{};
    if (!GetSystemPowerStatus(&system)) return status;
    status.ok = true;
    status.acLineStatus = system.ACLineStatus;
    status.batteryFlag = system.BatteryFlag;
    status.batteryLifePercent = system.BatteryLifePercent;
    return status;
  }

  int messageBox(std::string_view text, std::string_view caption, uint32_t flags) override {
    const std::wstring wideText = widenUtf8(text);
    const std::wstring wideCaption = widenUtf8(caption);
    return MessageBoxW(nullptr, wideText.c_str(), wideCaption.c_str(), flags);
  }
};

}  // namespace

SystemServices& realSystemServices() {
  static Win32SystemServices services;
  return services;
}

}  // namespace tarvo
