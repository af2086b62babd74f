// The demo program's update run in states a fresh demo drive is never in: a
// test build of the program on its own simulated drives (state_drives.h):
//   update_states [--disc] [--take-disc] [--revision=REV] [--read-fault] [program arguments...]
// --disc          the MERU drive (D:) has a disc in its tray
// --take-disc     the user takes the disc out of the open tray while a warning
//                 box (TMessageForm) is shown, as the remove-disc warning asks
// --revision=REV  the MERU drive's firmware revision (UFY1 unless given)
// --read-fault    the MERU drive's flash-block reads (DF) fail from the 1001st
//                 on, with a hardware-failure sense: a backup stops half way
// The other drive is E: KORVANEX DVD RW DRIVE 1.00, as in the demo.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <string>
#include <vector>

#include "main/entry.h"
#include "sim/drive/drive_faults.h"
#include "state_drives.h"
#include "ui/toolkit.h"
#include "ui/win32/win32_toolkit.h"

namespace {

struct Setup {
  tarvo::test::StateDrives drives;
  bool takeDisc = false;
  bool readFault = false;
};

Setup& setup() {
  static Setup s;
  return s;
}

tarvo::sim::OpticalDrive* meru = nullptr;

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

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  bool options = true;
  for (int i = 1; argv && i < argc; ++i) {
    std::string a = tarvo::ui::narrow(argv[i]);
    if (options && a == "--disc") setup().drives.meruDisc = true;
    else if (options && a == "--take-disc") setup().takeDisc = true;
    else if (options && a.rfind("--revision=", 0) == 0) setup().drives.meruRevision = a.substr(11);
    else if (options && a == "--read-fault") setup().readFault = true;
    else {
      options = false;
      args.push_back(a);
    }
  }
  if (argv) LocalFree(argv);
  tarvo::ui::Win32Toolkit toolkit;
  meru = &tarvo::test::installStateDrives(setup().drives);
  if (setup().readFault) {
    tarvo::sim::FaultRule fault;
    fault.opcode = 0xDF;
    fault.skip = 1000;
    fault.times = 0;
    meru->addFault(fault);
  }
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
