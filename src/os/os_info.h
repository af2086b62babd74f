// OSInfo: which line of Windows runs the program, whether it is a 32-bit
// process on 64-bit Windows, and the restart of the computer; beside it the
// check for administrator rights. Cheap to create: the flags are read once at
// construction and never change, so any thread may read them.
#pragma once
#include <cstdint>

namespace tarvo {

class SystemServices;

class OSInfo {
 public:
  // On the services of the process, looked up at each call.
  OSInfo();
  // On the given services, which must outlive the object.
  explicit OSInfo(SystemServices& services);

  // The version query reported the NT platform (false when it failed).
  bool isNT() const { return nt_ != 0; }
  // The process runs under the 32-bit emulation of a 64-bit Windows.
  bool isWow64() const { return wow64_ != 0; }
  // Requests a forced restart; on the NT line the shutdown privilege is enabled
  // first and nothing is requested when that fails. True when the request was
  // accepted; every failure leaves the program running.
  bool restartComputer();

 private:
  SystemServices& services() const;

  SystemServices* services_ = nullptr;
  uint8_t nt_ = 0;
  uint8_t wow64_ = 0;
};

// True when the current user belongs to the local Administrators group (on
// Linux: the process may send raw commands to devices). False when the system
// has no membership functions, when the group's identifier cannot be built and
// when the question fails.
bool isAdministrator();
bool isAdministrator(SystemServices& services);

}  // namespace tarvo
