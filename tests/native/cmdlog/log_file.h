// Helpers of the command-log tests: a log file in a fresh folder of its own,
// and its lines split into fields.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::test {

// A folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("tarvo-cmdlog-" + std::string(info->test_suite_name()) + "-" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string readText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The command lines of a log (comment lines left out), each split at spaces.
inline std::vector<std::vector<std::string>> logLines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream f(line);
    for (std::string field; f >> field;) fields.push_back(field);
    lines.push_back(fields);
  }
  return lines;
}

// Field positions of a command line.
enum Field : size_t { kTime, kThread, kPath, kDrive, kCommand, kDirection, kLength, kOutcome, kStatus, kSense,
                      kDuration, kFieldCount };

}  // namespace tarvo::test
