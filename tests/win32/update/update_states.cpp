// The demo program's update run in states a fresh demo drive is never in: a
// test build of the program on its own simulated drives, with quicker drive
// timings (no time per command, tray 200 ms, spin-up 500 ms, restart 1 s) so
// that each run takes a few seconds of real time:
//   update_states [--disc] [--take-disc] [--revision=REV] [--read-fault] [program arguments...]
// --disc          the MERU drive (D:) has a disc in its tray
// --take-disc     the user takes the disc out of the open tray while a warning
//                 box (TMessageForm) is shown, as the remove-disc warning asks
// --revision=REV  the MERU drive's firmware revision (UFY1 unless given)
// --read-fault    the MERU drive's flash-block reads (DF) fail from the 1001st
//                 on, with a hardware-failure sense: a backup stops half way
// The other drive is E: KORVANEX DVD RW DRIVE 1.00, as in the demo. A restart
// of the computer is only reported on the standard error, never done.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "main/entry.h"
#include "os/system_services.h"
#include "sim/atapi_host.h"
#include "sim/drive/drive_faults.h"
#include "sim/system.h"
#include "ui/toolkit.h"
#include "ui/win32/win32_toolkit.h"

namespace {

struct Setup {
  bool disc = false;
  bool takeDisc = false;
  std::string revision = "UFY1";
  bool readFault = false;
};

Setup& setup() {
  static Setup s;
  return s;
}

tarvo::sim::OpticalDrive* meru = nullptr;

tarvo::sim::SimSystem& simSystem() {
  static tarvo::sim::SimSystem* s = [] {
    auto* sys = new tarvo::sim::SimSystem;
    auto add = [sys](const char* root, const char* vendor, const char* product, std::string revision,
                     uint8_t target, bool disc) -> tarvo::sim::OpticalDrive& {
      tarvo::sim::DriveConfig c;
      c.vendor = vendor;
      c.product = product;
      c.revision = std::move(revision);
      c.discPresent = disc;
      c.commandMs = 0;  // a real sleep of 0.2 ms lasts about a millisecond under Wine
      c.trayMoveMs = 200;
      c.becomingReadyMs = 500;
      c.restartMs = 1000;
      tarvo::sim::releaseDriveKeys(c);
      tarvo::sim::ScsiBusEntry entry;
      entry.address = {1, 0, target, 0};
      return sys->addScsiDrive(root, c, entry);
    };
    meru = &add("D:\\", "MERU", "DVD RW QT-M41B", setup().revision, 0, setup().disc);
    if (setup().readFault) {
      tarvo::sim::FaultRule fault;
      fault.opcode = 0xDF;
      fault.skip = 1000;
      fault.times = 0;
      meru->addFault(fault);
    }
    add("E:\\", "KORVANEX", "DVD RW DRIVE", "1.00", 1, false);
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

bool warningShown() {
  HWND h = FindWindowW(L"TMessageForm", nullptr);
  return h && IsWindowVisible(h);
}

// The user at the drive: while a warning box is up and the tray is out with
// the disc, the disc is taken. The drive belongs to the window thread, so the
// look is posted there (it runs in the box's modal loop).
std::atomic<bool> userLeaves{false};

DWORD WINAPI userAtTheDrive(void*) {
  while (!userLeaves) {
    Sleep(100);
    tarvo::ui::postToWindowThread([] {
      if (meru && warningShown() && meru->trayOpen() && meru->discPresent()) meru->removeDisc();
    });
  }
  return 0;
}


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
  bool options = true;
  for (int i = 1; argv && i < argc; ++i) {
    std::string a = tarvo::ui::narrow(argv[i]);
    if (options && a == "--disc") setup().disc = true;
    else if (options && a == "--take-disc") setup().takeDisc = true;
    else if (options && a.rfind("--revision=", 0) == 0) setup().revision = a.substr(11);
    else if (options && a == "--read-fault") setup().readFault = true;
    else {
      options = false;
      args.push_back(a);
    }
  }
  if (argv) LocalFree(argv);
  tarvo::ui::Win32Toolkit toolkit;
  simSystem();
  HANDLE user = setup().takeDisc ? CreateThread(nullptr, 0, userAtTheDrive, nullptr, 0, nullptr) : nullptr;
  const int code = tarvo::tarvoMain(args, tarvo::programScsiHosts());
  // The user's thread posts to the toolkit: it ends before the toolkit does.
  if (user) {
    userLeaves = true;
    WaitForSingleObject(user, 5000);
    CloseHandle(user);
  }
  return code;
}
