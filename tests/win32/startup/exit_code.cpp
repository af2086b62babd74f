// Starts a program with the rest of this program's command line and prints its
// full exit code ("exit=N"). Wine hands only the low 8 bits of an exit code to
// the Linux shell; this reads all 32 through GetExitCodeProcess.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  // Skip this program's own name (quoted or not) on the raw command line.
  const wchar_t* p = GetCommandLineW();
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  if (!*p) {
    std::fprintf(stderr, "usage: exit_code PROGRAM [ARGS...]\n");
    return 2;
  }
  std::wstring cmd(p);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "CreateProcess failed: %lu\n", GetLastError());
    return 2;
  }
  // Bounded wait: a program that never ends fails the test instead of hanging it.
  DWORD waited = WaitForSingleObject(pi.hProcess, 45000);
  DWORD code = 0;
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 1);
    std::fprintf(stderr, "the program did not end within 45 s\n");
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 3;
  }
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::printf("exit=%lu\n", static_cast<unsigned long>(code));
  return 0;
}
