#include <windows.h>

#include "os/hi_timer.h"

namespace tarvo {

namespace {
using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

// Resolved once at start-up, before any other thread exists; only read afterwards.
// The function is missing on older systems, so it is looked up at run time.
const IsWow64ProcessFn g_isWow64Process = [] {
  HMODULE kernel = GetModuleHandleA("kernel32");
  return kernel ? reinterpret_cast<IsWow64ProcessFn>(
                      reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")))
                : nullptr;
}();
}  // namespace

bool queryIsWow64() {
  if (!g_isWow64Process) return false;
  BOOL flag = FALSE;
  if (!g_isWow64Process(GetCurrentProcess(), &flag)) return false;
  return flag != FALSE;
}

}  // namespace tarvo
