// The demo program for the wizard's runs under Wine: its simulated MERU drive
// (D:) starts at the revision written in drive-revision.txt beside the
// program (UFY1 when there is none), so that a run started after a "restart"
// finds the drive as the flash before it left it; the script that restarts
// the prefix carries that revision over. The drives and their quicker timings
// are the state programs' (state_drives.h).
#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <string>
#include <vector>

#include "main/entry.h"
#include "os/registry.h"
#include "state_drives.h"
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

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; argv && i < argc; ++i) args.push_back(tarvo::ui::narrow(argv[i]));
  if (argv) LocalFree(argv);
  tarvo::ui::Win32Toolkit toolkit;
  tarvo::test::installStateDrives({.meruRevision = startRevision()});
  return tarvo::tarvoMain(args, tarvo::programScsiHosts());
}
