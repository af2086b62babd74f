// Backups kept in memory: the process's backup settings for one test, files
// in a map, a fixed local time; the settings and the failure list are put
// back afterwards.
#pragma once
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "update/flash_backup.h"

namespace tarvo::test {

inline std::tm fixedTime() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_hour = 11;
  t.tm_min = 30;
  t.tm_sec = 5;
  return t;
}

class MemoryBackups {
 public:
  explicit MemoryBackups(const std::string& folder = "B") : saved_(flashBackupSettings()) {
    FlashBackupSettings& s = flashBackupSettings();
    s.folder = folder;
    s.writer = [this](const std::string& path, std::span<const uint8_t> bytes) {
      if (writesLeft == 0) return false;
      if (writesLeft > 0) --writesLeft;
      files[path].assign(bytes.begin(), bytes.end());
      return true;
    };
    s.exists = [this](const std::string& path) { return files.count(path) != 0; };
    s.localTime = fixedTime;
    clearBackupFailures();
  }
  ~MemoryBackups() {
    flashBackupSettings() = saved_;
    clearBackupFailures();
  }
  MemoryBackups(const MemoryBackups&) = delete;
  MemoryBackups& operator=(const MemoryBackups&) = delete;

  // The saved file's text (the side file).
  std::string text(const std::string& path) const {
    auto it = files.find(path);
    return it == files.end() ? std::string() : std::string(it->second.begin(), it->second.end());
  }

  std::map<std::string, std::vector<uint8_t>> files;
  int writesLeft = -1;  // -1: every write succeeds; n: the (n+1)-th and later fail

 private:
  FlashBackupSettings saved_;
};

}  // namespace tarvo::test
