// The registry seam on Windows: the wide registry calls on HKEY_LOCAL_MACHINE.
#include "os/registry.h"

#include <windows.h>

#include <string>

#include "os/win32/wide_text.h"

namespace tarvo {

namespace {

class Win32Key : public RegistryKey {
 public:
  explicit Win32Key(HKEY key) : key_(key) {}
  ~Win32Key() override { RegCloseKey(key_); }
  bool setString(std::string_view name, std::string_view value) override {
    const std::wstring n = widenUtf8(name);
    const std::wstring v = widenUtf8(value);
    // REG_SZ takes its size in bytes with the terminating null.
    const DWORD bytes = DWORD((v.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key_, n.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()), bytes) ==
           ERROR_SUCCESS;
  }

 private:
  HKEY key_;
};

class Win32Registry : public Registry {
 public:
  std::unique_ptr<RegistryKey> createLocalMachineKey(const std::string& path, RegistryOpen& outcome) override {
    HKEY key = nullptr;
    const std::wstring p = widenUtf8(path);
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, p.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      outcome = RegistryOpen::Failed;
      return nullptr;
    }
    outcome = RegistryOpen::Opened;
    return std::make_unique<Win32Key>(key);
  }
};

std::string narrowUtf8(const wchar_t* text, int length) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

Registry& realRegistry() {
  static Win32Registry r;
  return r;
}

std::string programPath() {
  // Paths may be longer than MAX_PATH: grow until the name fits.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return narrowUtf8(buffer.data(), int(n));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tarvo
