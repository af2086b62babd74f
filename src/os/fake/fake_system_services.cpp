#include "os/fake/fake_system_services.h"

namespace tarvo {

void FakeSystemServices::queueMessageBoxAnswer(int buttonId) {
  std::lock_guard lock(mutex_);
  answers_.push_back(buttonId);
}

std::vector<FakeSystemServices::MessageBoxCall> FakeSystemServices::messageBoxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

std::vector<uint32_t> FakeSystemServices::exitWindowsCalls() const {
  std::lock_guard lock(mutex_);
  return exits_;
}

int FakeSystemServices::versionQueries() const {
  std::lock_guard lock(mutex_);
  return versionQueries_;
}

int FakeSystemServices::wow64Queries() const {
  std::lock_guard lock(mutex_);
  return wow64Queries_;
}

int FakeSystemServices::adminQueries() const {
  std::lock_guard lock(mutex_);
  return adminQueries_;
}

int FakeSystemServices::privilegeRequests() const {
  std::lock_guard lock(mutex_);
  return privilegeRequests_;
}

int FakeSystemServices::powerQueries() const {
  std::lock_guard lock(mutex_);
  return powerQueries_;
}

bool FakeSystemServices::queryVersion(VersionInfo& info) {
  std::lock_guard lock(mutex_);
  ++versionQueries_;
  info = versionQueryOk ? version : VersionInfo{};
  return versionQueryOk;
}

bool FakeSystemServices::queryIsWow64() {
  std::lock_guard lock(mutex_);
  ++wow64Queries_;
  return wow64;
}

AdminQuery FakeSystemServices::queryAdministrators() {
  std::lock_guard lock(mutex_);
  ++adminQueries_;
  return admin;
}

PrivilegeResult FakeSystemServices::enableShutdownPrivilege() {
  std::lock_guard lock(mutex_);
  ++privilegeRequests_;
  return privilege;
}

bool FakeSystemServices::exitWindows(uint32_t flags) {
  std::lock_guard lock(mutex_);
  exits_.push_back(flags);
  return exitWindowsAccepted;
}

PowerStatus FakeSystemServices::queryPowerStatus() {
  std::lock_guard lock(mutex_);
  ++powerQueries_;
  return power;
}

int FakeSystemServices::messageBox(std::string_view text, std::string_view caption, uint32_t flags) {
  std::lock_guard lock(mutex_);
  int answer = defaultButtonId(flags);
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  boxes_.push_back({std::string(text), std::string(caption), flags, answer});
  return answer;
}

}  // namespace tarvo
