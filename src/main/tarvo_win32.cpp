// The Windows GUI entry point: the Win32 toolkit; arguments come from the wide
// command line, converted to UTF-8 for the portable code.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "main/entry.h"
#include "ui/win32/win32_toolkit.h"

namespace {
std::string toUtf8(const wchar_t* w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string s(size_t(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  return s;
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; argv && i < argc; ++i) args.push_back(toUtf8(argv[i]));
  if (argv) LocalFree(argv);
  tarvo::ui::Win32Toolkit toolkit;
  return tarvo::tarvoMain(args, tarvo::programScsiHosts());
}
