// A recording stand-in for the system services: answers what the test sets
// and records every call (message boxes with text, caption and flags; privilege
// and restart requests; queries). Safe to call from several threads.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "os/system_services.h"

namespace tarvo {

class FakeSystemServices : public SystemServices {
 public:
  struct MessageBoxCall {
    std::string text;
    std::string caption;
    uint32_t flags = 0;
    int answer = 0;
    bool operator==(const MessageBoxCall&) const = default;
  };

  // Answers (set before the code under test runs). The defaults describe an
  // NT-line system, not WOW64, an administrator, the shutdown privilege
  // available, restarts accepted, on AC power without a battery.
  bool versionQueryOk = true;
  VersionInfo version{6, 1, 7601, kPlatformNT};
  bool wow64 = false;
  AdminQuery admin = AdminQuery::Member;
  PrivilegeResult privilege = PrivilegeResult::Enabled;
  bool exitWindowsAccepted = true;
  PowerStatus power{true, kAcOnline, kBatteryNone, 255};

  // Answers of the next message boxes in order; when none is queued a box
  // answers with its default button.
  void queueMessageBoxAnswer(int buttonId);

  // What was called.
  std::vector<MessageBoxCall> messageBoxes() const;
  std::vector<uint32_t> exitWindowsCalls() const;  // the flags of each restart request
  int versionQueries() const;
  int wow64Queries() const;
  int adminQueries() const;
  int privilegeRequests() const;
  int powerQueries() const;

  bool queryVersion(VersionInfo& info) override;
  bool queryIsWow64() override;
  AdminQuery queryAdministrators() override;
  PrivilegeResult enableShutdownPrivilege() override;
  bool exitWindows(uint32_t flags) override;
  PowerStatus queryPowerStatus() override;
  int messageBox(std::string_view text, std::string_view caption, uint32_t flags) override;

 private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::vector<MessageBoxCall> boxes_;
  std::vector<uint32_t> exits_;
  int versionQueries_ = 0;
  int wow64Queries_ = 0;
  int adminQueries_ = 0;
  int privilegeRequests_ = 0;
  int powerQueries_ = 0;
};

}  // namespace tarvo
