#include "state_drives.h"

#include <cstdio>
#include <memory>

#include "main/entry.h"
#include "os/system_services.h"
#include "sim/atapi_host.h"
#include "sim/system.h"

namespace tarvo::test {

namespace {

struct Installed {
  sim::SimSystem system;
  sim::OpticalDrive* meru = nullptr;
};

Installed* installed = nullptr;

sim::OpticalDrive& addDrive(sim::SimSystem& system, const char* root, const char* vendor, const char* product,
                            std::string revision, uint8_t target, bool disc) {
  sim::DriveConfig c;
  c.vendor = vendor;
  c.product = product;
  c.revision = std::move(revision);
  c.discPresent = disc;
  c.commandMs = 0;  // a real sleep of 0.2 ms lasts about a millisecond under Wine
  c.trayMoveMs = 200;
  c.becomingReadyMs = 500;
  c.restartMs = 1000;
  sim::releaseDriveKeys(c);
  sim::ScsiBusEntry entry;
  entry.address = {1, 0, target, 0};
  return system.addScsiDrive(root, c, entry);
}

// The system's services, but the restart is only reported.
class ReportedRestart : public SystemServices {
 public:
  bool queryVersion(VersionInfo& info) override { return real_.queryVersion(info); }
  bool queryIsWow64() override { return real_.queryIsWow64(); }
  AdminQuery queryAdministrators() override { return real_.queryAdministrators(); }
  PrivilegeResult enableShutdownPrivilege() override { return PrivilegeResult::Enabled; }
  bool exitWindows(uint32_t flags) override {
    std::fprintf(stderr, "[test] restart of the computer requested (flags %u)\n", unsigned(flags));
    std::fflush(stderr);
    return true;
  }
  PowerStatus queryPowerStatus() override { return real_.queryPowerStatus(); }
  int messageBox(std::string_view text, std::string_view caption, uint32_t flags) override {
    return real_.messageBox(text, caption, flags);
  }

 private:
  SystemServices& real_ = realSystemServices();
};

}  // namespace

sim::OpticalDrive& installStateDrives(const StateDrives& drives) {
  // Never freed: the drives outlive every thread of the program.
  if (!installed) {
    installed = new Installed;
    installed->meru = &addDrive(installed->system, "D:\\", "MERU", "DVD RW QT-M41B", drives.meruRevision, 0,
                                drives.meruDisc);
    addDrive(installed->system, "E:\\", "KORVANEX", "DVD RW DRIVE", "1.00", 1, false);
  }
  return *installed->meru;
}

}  // namespace tarvo::test

namespace tarvo {

ScsiHostFactory programScsiHosts() {
  static test::ReportedRestart services;
  static ScopedSystemServices installed(services);
  // The drives as installed, or with their defaults when nobody did.
  test::installStateDrives({});
  sim::SimSystem& system = test::installed->system;
  return [&system](const AtapiPlatform&) -> std::unique_ptr<ScsiHost> {
    return std::make_unique<sim::SimScsiHost>(system.scsiBus());
  };
}

}  // namespace tarvo
