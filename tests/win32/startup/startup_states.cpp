// tarvo-demo with a few of the system's answers changed, for the startup
// states the demo cannot reach on a Wine prefix by itself:
//   startup_states [--battery-low] [--not-admin] [--select=N] [program arguments...]
// --battery-low  the power query reports a low battery and the AC line off-line
// --not-admin    the user does not belong to the Administrators group
// --select=N     once the main window is shown, list entry N is picked the way
//                a user picks it (the list's selection-change notification)
// Every other answer is the demo program's own (the system's, restarts only
// reported); the rest of the command line goes to the program as usual.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/entry.h"
#include "os/system_services.h"
#include "ui/win32/win32_toolkit.h"

namespace {


// The services in place (the demo's) with the power and rights answers replaced.
class ChangedServices : public tarvo::SystemServices {
 public:
  explicit ChangedServices(tarvo::SystemServices& base) : base_(base) {}
  bool batteryLow = false;
  bool notAdmin = false;

  bool queryVersion(tarvo::VersionInfo& info) override { return base_.queryVersion(info); }
  bool queryIsWow64() override { return base_.queryIsWow64(); }
  tarvo::AdminQuery queryAdministrators() override {
    return notAdmin ? tarvo::AdminQuery::NotMember : base_.queryAdministrators();
  }
  tarvo::PrivilegeResult enableShutdownPrivilege() override { return base_.enableShutdownPrivilege(); }
  bool exitWindows(uint32_t flags) override { return base_.exitWindows(flags); }
  tarvo::PowerStatus queryPowerStatus() override {
    if (batteryLow) return {true, tarvo::kAcOffline, tarvo::kBatteryLow, 7};
    return base_.queryPowerStatus();
  }
  int messageBox(std::string_view text, std::string_view caption, uint32_t flags) override {
    return base_.messageBox(text, caption, flags);
  }

 private:
  tarvo::SystemServices& base_;
};

// Waits (at most 20 s) for the main window to show, then picks list entry
// `entry` in its drive list as a user would.
DWORD WINAPI pickEntry(void* param) {
  const int entry = int(reinterpret_cast<INT_PTR>(param));
  for (int i = 0; i < 400; ++i) {
    HWND main = FindWindowW(L"TTarvoMain", nullptr);
    if (main && IsWindowVisible(main)) {
      if (HWND combo = FindWindowExW(main, nullptr, L"ComboBox", nullptr)) {
        SendMessageW(combo, CB_SETCURSEL, WPARAM(entry), 0);
        SendMessageW(main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), LPARAM(combo));
      }
      return 0;
    }
    Sleep(50);
  }
  return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  // The demo's hosts first: they install the demo's services, which ours wrap.
  tarvo::ScsiHostFactory hosts = tarvo::programScsiHosts();
  ChangedServices services(tarvo::systemServices());
  int select = -1;
  bool options = true;
  for (int i = 1; argv && i < argc; ++i) {
    std::string a = tarvo::ui::narrow(argv[i]);
    if (options && a == "--battery-low") services.batteryLow = true;
    else if (options && a == "--not-admin") services.notAdmin = true;
    else if (options && a.rfind("--select=", 0) == 0) select = std::atoi(a.c_str() + 9);
    else {
      options = false;
      args.push_back(a);
    }
  }
  if (argv) LocalFree(argv);
  std::optional<tarvo::ScopedSystemServices> installed;
  if (services.batteryLow || services.notAdmin) installed.emplace(services);
  if (select >= 0) {
    HANDLE t = CreateThread(nullptr, 0, pickEntry, reinterpret_cast<void*>(INT_PTR(select)), 0, nullptr);
    if (t) CloseHandle(t);
  }
  tarvo::ui::Win32Toolkit toolkit;
  return tarvo::tarvoMain(args, std::move(hosts));
}
