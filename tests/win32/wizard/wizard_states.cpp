// The demo program for the wizard's runs under Wine: its simulated MERU drive
// (D:) starts at the revision written in drive-revision.txt beside the
// program (UFY1 when there is none), so that a run started after a "restart"
// finds the drive as the flash before it left it; the script that restarts
// the prefix carries that revision over. Quicker drive timings than the demo
// (no time per command, tray 200 ms, spin-up 500 ms, restart 1 s). A restart
// of the computer is only reported on the standard error, never done.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "main/entry.h"
#include "os/registry.h"
#include "os/system_services.h"
#include "sim/atapi_host.h"
#include "sim/system.h"
#include "ui/toolkit.h"
#include "ui/win32/win32_toolkit.h"

namespace {

std::string startRevision() {
  std::string path = tarvo::programPath();
  path = path.substr(0, path.find_last_of('\\') + 1) + "drive-revision.txt";
  std::ifstream in(path);
  std::string revision;
  if (in >> revision && revision.size() == 4) return revision;
  return "UFY1";
}

tarvo::sim::SimSystem& simSystem() {
  static tarvo::sim::SimSystem* s = [] {
    auto* sys = new tarvo::sim::SimSystem;
    auto add = [sys](const char* root, const char* vendor, const char* product, std::string revision,
                     uint8_t target) {
      tarvo::sim::DriveConfig c;
      c.vendor = vendor;
      c.product = product;
      c.revision = std::move(revision);
      c.commandMs = 0;  // a real sleep of 0.2 ms lasts about a millisecond under Wine
      c.trayMoveMs = 200;
      c.becomingReadyMs = 500;
      c.restartMs = 1000;
      tarvo::sim::releaseDriveKeys(c);
      tarvo::sim::ScsiBusEntry entry;
      entry.address = {1, 0, target, 0};
      sys->addScsiDrive(root, c, entry);
    };
    add("D:\\", "MERU", "DVD RW QT-M41B", startRevision(), 0);
    add("E:\\", "KORVANEX", "DVD RW DRIVE", "1.00", 1);
    return sys;
  }();
  return *s;
}

// The system's services, but the restart is only reported.
class ReportedRestart : public tarvo::SystemServices {
 public:
  bool queryVersion(tarvo::VersionInfo& info) override { return real_.queryVersion(info); }
  bool queryIsWow64() override { return real_.queryIsWow64(); }
  tarvo::AdminQuery queryAdministrators() override { return real_.queryAdministrators(); }
  tarvo::PrivilegeResult enableShutdownPrivilege() override { return tarvo::PrivilegeResult::Enabled; }
  bool exitWindows(uint32_t flags) override {
    std::fprintf(stderr, "[test] restart of the computer requested (flags %u)\n", unsigned(flags));
    std::fflush(stderr);
    return true;
  }
  tarvo::PowerStatus queryPowerStatus() override { return real_.queryPowerStatus(); }
  int messageBox(std::string_view text, std::string_view caption, uint32_t flags) override {
    return real_.messageBox(text, caption, flags);
  }

 private:
  tarvo::SystemServices& real_ = tarvo::realSystemServices();
};

}  // namespace

namespace tarvo {

ScsiHostFactory programScsiHosts() {
  static ReportedRestart services;
  static ScopedSystemServices installed(services);
  return [](const AtapiPlatform&) -> std::unique_ptr<ScsiHost> {
    return std::make_unique<sim::SimScsiHost>(simSystem().scsiBus());
  };
}

}  // namespace tarvo

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; argv && i < argc; ++i) args.push_back(tarvo::ui::narrow(argv[i]));
  if (argv) LocalFree(argv);
  tarvo::ui::Win32Toolkit toolkit;
  simSystem();
  return tarvo::tarvoMain(args, tarvo::programScsiHosts());
}
