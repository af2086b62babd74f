#include "os/os_info.h"

#include "os/system_services.h"

namespace tarvo {

OSInfo::OSInfo() {
  SystemServices& sys = services();
  VersionInfo version;
  nt_ = sys.queryVersion(version) && version.platformId == kPlatformNT;
  wow64_ = sys.queryIsWow64();
}

OSInfo::OSInfo(SystemServices& services) : services_(&services) {
  VersionInfo version;
  nt_ = services.queryVersion(version) && version.platformId == kPlatformNT;
  wow64_ = services.queryIsWow64();
}

SystemServices& OSInfo::services() const { return services_ ? *services_ : systemServices(); }

bool OSInfo::restartComputer() {
  SystemServices& sys = services();
  if (!isNT()) return sys.exitWindows(kRestartForced);
  // Without the shutdown privilege the request would be refused anyway; never
  // ask for a restart the account is not allowed to make.
  if (sys.enableShutdownPrivilege() != PrivilegeResult::Enabled) return false;
  return sys.exitWindows(kRestartForced);
}

bool isAdministrator() { return isAdministrator(systemServices()); }

bool isAdministrator(SystemServices& services) {
  // Every outcome but a confirmed membership refuses, also when the group's
  // identifier cannot be built: an unknown answer never grants the rights.
  return services.queryAdministrators() == AdminQuery::Member;
}

}  // namespace tarvo
