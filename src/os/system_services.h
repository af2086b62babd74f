// The system-services seam: the few questions the program asks the operating
// system about itself (version line, WOW64, administrator rights, power supply),
// the restart request, and the system message box. The logic built on these
// answers (OSInfo, isAdministrator) is portable; each platform answers the raw
// questions only. Tests install a recording fake with ScopedSystemServices.
#pragma once
#include <cstdint>
#include <string_view>

namespace tarvo {

// What the version query reports (the ANSI version record). A failed query
// leaves every field zero.
struct VersionInfo {
  uint32_t majorVersion = 0;
  uint32_t minorVersion = 0;
  uint32_t buildNumber = 0;
  uint32_t platformId = 0;
};
inline constexpr uint32_t kPlatformWin32s = 0;
inline constexpr uint32_t kPlatformWindows = 1;  // the 9x line
inline constexpr uint32_t kPlatformNT = 2;
// The size field the version query is made with (the ANSI record's size).
inline constexpr uint32_t kVersionRecordSize = 148;

// The outcome of asking whether the caller belongs to the built-in
// Administrators group (on Linux: may send raw commands to devices).
enum class AdminQuery {
  Member,
  NotMember,
  FunctionsMissing,  // the membership functions do not exist on this system
  GroupIdFailed,     // the group's security identifier could not be built
  CheckFailed,       // the membership question itself failed
};

// The outcome of enabling the shutdown privilege in the process token.
enum class PrivilegeResult {
  Enabled,
  TokenOpenFailed,  // the process token could not be opened (0x28 access)
  LookupFailed,     // "SeShutdownPrivilege" is unknown to the system
  NotAssigned,      // the adjustment failed or was partial (last error not 0)
  Unsupported,      // the platform has no such privilege and never restarts
};

// The restart request: restart, forced (EWX_REBOOT | EWX_FORCE).
inline constexpr uint32_t kRestartForced = 6;

// The system power status. acLineStatus: 0 off-line, 1 on-line, 255 unknown.
// batteryFlag: 1 high, 2 low, 4 critical, 8 charging (added to the level),
// 128 no system battery, 255 unknown; 0 is a battery between low and high.
struct PowerStatus {
  bool ok = false;  // the query succeeded
  uint8_t acLineStatus = 255;
  uint8_t batteryFlag = 255;
  uint8_t batteryLifePercent = 255;  // 0..100, 255 unknown
};
inline constexpr uint8_t kAcOffline = 0;
inline constexpr uint8_t kAcOnline = 1;
inline constexpr uint8_t kAcUnknown = 255;
inline constexpr uint8_t kBatteryHigh = 1;
inline constexpr uint8_t kBatteryLow = 2;
inline constexpr uint8_t kBatteryCritical = 4;
inline constexpr uint8_t kBatteryCharging = 8;
inline constexpr uint8_t kBatteryNone = 128;
inline constexpr uint8_t kBatteryUnknown = 255;

// Message box style bits and button ids (the values of the Windows API).
namespace mb {
inline constexpr uint32_t kOk = 0x0;
inline constexpr uint32_t kOkCancel = 0x1;
inline constexpr uint32_t kAbortRetryIgnore = 0x2;
inline constexpr uint32_t kYesNoCancel = 0x3;
inline constexpr uint32_t kYesNo = 0x4;
inline constexpr uint32_t kRetryCancel = 0x5;
inline constexpr uint32_t kCancelTryContinue = 0x6;
inline constexpr uint32_t kButtonsMask = 0xF;
inline constexpr uint32_t kIconError = 0x10;  // the stop icon
inline constexpr uint32_t kIconQuestion = 0x20;
inline constexpr uint32_t kIconWarning = 0x30;
inline constexpr uint32_t kIconInformation = 0x40;
inline constexpr uint32_t kIconMask = 0xF0;
inline constexpr uint32_t kDefButton1 = 0x000;
inline constexpr uint32_t kDefButton2 = 0x100;
inline constexpr uint32_t kDefButton3 = 0x200;
inline constexpr uint32_t kDefButton4 = 0x300;
inline constexpr uint32_t kDefButtonMask = 0xF00;
inline constexpr uint32_t kTopmost = 0x40000;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdTryAgain = 10;
inline constexpr int kIdContinue = 11;
}  // namespace mb

// The id of the button a message box of these style bits has focused when it
// opens (the button Enter presses). A default-button bit past the last button
// selects the first, as the system's box does.
int defaultButtonId(uint32_t flags);

class SystemServices {
 public:
  virtual ~SystemServices() = default;

  // Fills `info` from the version query made with the size field 148; false
  // (and `info` all zero) when the query fails.
  virtual bool queryVersion(VersionInfo& info) = 0;
  // True when the process is a 32-bit process on 64-bit Windows.
  virtual bool queryIsWow64() = 0;
  // Whether the caller belongs to the Administrators group, or why it cannot tell.
  virtual AdminQuery queryAdministrators() = 0;
  // Enables the shutdown privilege in the process token (NT line only).
  virtual PrivilegeResult enableShutdownPrivilege() = 0;
  // The restart request with these flags; true when the system accepted it.
  virtual bool exitWindows(uint32_t flags) = 0;
  virtual PowerStatus queryPowerStatus() = 0;
  // The system message box, without an owner window. `text` and `caption` are
  // UTF-8. Returns the id of the button that closed it, 0 when it could not be
  // shown.
  virtual int messageBox(std::string_view text, std::string_view caption, uint32_t flags) = 0;
};

// The services of the process: the real system unless a test installed others.
SystemServices& systemServices();
// The real system's services (one process-wide object).
SystemServices& realSystemServices();

// Installs `services` as the services of the process for its lifetime and then
// restores the previous ones. Install before starting threads that use them.
class ScopedSystemServices {
 public:
  explicit ScopedSystemServices(SystemServices& services);
  ~ScopedSystemServices();
  ScopedSystemServices(const ScopedSystemServices&) = delete;
  ScopedSystemServices& operator=(const ScopedSystemServices&) = delete;

 private:
  SystemServices* previous_;
};

}  // namespace tarvo
