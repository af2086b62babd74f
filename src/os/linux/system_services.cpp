// The system services on Linux. The program's branches for the 9x line do not
// apply here, so the version query reports the NT platform (the pass-through
// side of every branch). Rights mean the capability to send raw commands to
// devices; a restart is always refused.
#include <sys/utsname.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "os/hi_timer.h"
#include "os/linux/capabilities.h"
#include "os/linux/power_supply.h"
#include "os/system_services.h"

namespace tarvo {

namespace {

class LinuxSystemServices final : public SystemServices {
 public:
  bool queryVersion(VersionInfo& info) override {
    info = VersionInfo{};
    info.platformId = kPlatformNT;
    utsname name{};
    if (uname(&name) == 0) {
      unsigned major = 0, minor = 0, patch = 0;
      if (std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch) >= 2) {
        info.majorVersion = major;
        info.minorVersion = minor;
        info.buildNumber = patch;
      }
    }
    return true;
  }

  bool queryIsWow64() override { return tarvo::queryIsWow64(); }

  AdminQuery queryAdministrators() override {
    std::ifstream in("/proc/self/status");
    if (!in) return AdminQuery::CheckFailed;
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<uint64_t> effective = parseEffectiveCapabilities(text.str());
    if (!effective) return AdminQuery::CheckFailed;
    return hasCapability(*effective, kCapSysRawio) ? AdminQuery::Member : AdminQuery::NotMember;
  }

  // The program never restarts a Linux machine.
  PrivilegeResult enableShutdownPrivilege() override { return PrivilegeResult::Unsupported; }
  bool exitWindows(uint32_t) override { return false; }

  PowerStatus queryPowerStatus() override {
    return powerStatusFromSupplies(readPowerSupplies("/sys/class/power_supply"));
  }

  // No window system here: the box becomes a line on standard error, and the
  // answer is the button the box would have focused.
  int messageBox(std::string_view text, std::string_view caption, uint32_t flags) override {
    std::string line;
    line.reserve(text.size() + caption.size() + 4);
    line.append("[").append(caption).append("] ").append(text).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
    return defaultButtonId(flags);
  }
};

}  // namespace

SystemServices& realSystemServices() {
  static LinuxSystemServices services;
  return services;
}

}  // namespace tarvo
