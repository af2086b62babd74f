// The Windows GUI entry point: the Win32 toolkit; arguments come from the wide
// command line, converted to UTF-8 for the portable code.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "main/entry.h"
#include "ui/win32/win32_toolkit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; argv && i < argc; ++i) args.push_back(tarvo::ui::narrow(argv[i]));
  if (argv) LocalFree(argv);
  tarvo::ui::Win32Toolkit toolkit;
  return tarvo::tarvoMain(args, tarvo::programScsiHosts(), tarvo::programSerialDrivers(), tarvo::programMtkPath());
}
