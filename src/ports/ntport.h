// TNtPort: installs the port-access library of the direct port path (the DLL
// in the system directory and, on the NT line, its kernel driver with the
// service key and the service), loads it by name, resolves its five exports
// and checks with one trial read that it works. As a PortAccess it is the
// Windows side of the port-access seam: while not ready every read gives 0
// and every write does nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "os/port_access.h"
#include "ports/ntport_exports.h"

namespace tarvo {

class LoadedModule;
class PortLibrarySystem;

// The images the program installs. Empty `library`: the build has none (no
// release data), and nothing is written, registered or loaded.
struct PortLibraryImages {
  std::span<const uint8_t> library;
  std::span<const uint8_t> driver;
};

// The images of this build: the release data's, unless a test build set its
// own with setPortLibraryImages (before StartPortAccess).
PortLibraryImages portLibraryImages();
void setPortLibraryImages(PortLibraryImages images);

// What is installed where (the library's own names).
inline constexpr const char* kPortLibraryFile = "ntport.dll";
inline constexpr const char* kPortDriverFile = "drivers\\zntport.sys";
inline constexpr const char* kPortServiceKey = "\\SYSTEM\\CurrentControlSet\\Services\\zntport";
inline constexpr const char* kPortServiceName = "zntport";
inline constexpr const char* kPortServiceDisplayName = "NTPort Library Driver";
inline constexpr const char* kPortServiceBinary = "System32\\Drivers\\zntport.sys";
// The trial word read after loading: port 71h, the CMOS data port, harmless
// to read on every PC.
inline constexpr uint16_t kTrialPort = 0x71;

// The version query reports the NT platform.
bool IsNTLine();

class TNtPort final : public PortAccess {
 public:
  // Installs, loads and checks the library on `system`; `ntLine` chooses
  // whether the driver, its service key and the service belong to it.
  TNtPort(PortLibrarySystem& system, PortLibraryImages images, bool ntLine);
  ~TNtPort() override;
  TNtPort(const TNtPort&) = delete;
  TNtPort& operator=(const TNtPort&) = delete;

  // True when the DLL (and on the NT line the driver) exist afterwards.
  bool InstallPortLibrary();
  bool CreatePortService();
  bool StartPortService();

  bool ready() const override { return ready_; }
  uint8_t inByte(uint16_t port) override;
  uint16_t inWord(uint16_t port) override;
  void outByte(uint16_t port, uint8_t value) override;
  void outWord(uint16_t port, uint16_t value) override;

  // The state the library reported after the trial read (-1: never asked).
  int64_t lastState() const { return lastState_; }

 private:
  void load();
  // The system directory joined with `name`, with one backslash between them.
  std::string inSystemDirectory(const std::string& directory, const char* name) const;
  // Writes `image` to `path` unless a file of its size is already there;
  // false when the file does not exist afterwards. Sets `written` when it wrote.
  bool ensureFile(const std::string& path, std::span<const uint8_t> image, bool& written);

  PortLibrarySystem& system_;
  PortLibraryImages images_;
  bool ntLine_;
  bool ready_ = false;
  int64_t lastState_ = -1;
  std::unique_ptr<LoadedModule> library_;
  portlib::GetLastStateFn GetLastState_ = nullptr;
  portlib::OutportWFn OutportW_ = nullptr;
  portlib::InportWFn InportW_ = nullptr;
  portlib::OutportFn Outport_ = nullptr;
  portlib::InportFn Inport_ = nullptr;
};

}  // namespace tarvo
