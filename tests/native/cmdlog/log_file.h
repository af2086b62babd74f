// Helpers of the command-log tests: a log file in a fresh folder of its own,
// and its lines split into fields.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::test {

// A folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  explicit TempFolder(bool keep = false) : keep_(keep) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("tarvo-cmdlog-" + std::string(info->test_suite_name()) + "-" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    if (!keep_) std::filesystem::remove_all(path_);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  bool keep_;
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

// One logged command. A run's folded commands repeat its first line; only
// the last of them carries its own command and status (`exact`).
struct Logged {
  std::vector<std::string> fields;
  bool exact = true;
};

// Every command of a log, runs unfolded.
inline std::vector<Logged> loggedCommands(const std::string& text) {
  std::vector<Logged> out;
  for (const auto& f : logLines(text)) {
    if (f.size() == 8 && f[2] == "repeated" && !out.empty()) {
      const std::vector<std::string> first = out.back().fields;
      const int n = std::stoi(f[3]);
      for (int k = 1; k <= n; ++k) {
        Logged c{first, k == n};
        if (k == n) {
          c.fields[kCommand] = f[5];
          c.fields[kStatus] = f[6];
        }
        out.push_back(c);
      }
      continue;
    }
    EXPECT_EQ(f.size(), kFieldCount);
    out.push_back({f, true});
  }
  return out;
}

inline constexpr uint64_t kTwoMiB = 2u << 20;
inline constexpr uint64_t kLogLimit = 4u << 20;

inline std::string hex(uint8_t b) {
  char t[3];
  std::snprintf(t, sizeof t, "%02X", b);
  return t;
}

// Whether any run of 8 image bytes (not all equal) appears in `text` as hex.
inline bool holdsImageBytes(const std::string& text, const std::vector<uint8_t>& image) {
  for (size_t at = 0; at + 8 <= image.size(); at += 97) {
    bool varied = false;
    std::string run;
    for (size_t k = 0; k < 8; ++k) {
      run += hex(image[at + k]);
      varied = varied || image[at + k] != image[at];
    }
    if (varied && text.find(run) != std::string::npos) return true;
  }
  return false;
}

// The log of a whole run may grow with the image: scaled to a 2 MiB flash
// it stays below the limit.
inline void expectSizeBound(const std::string& text, size_t imageSize) {
  EXPECT_LT(uint64_t(text.size()) * kTwoMiB / imageSize, kLogLimit) << text.size() << " bytes for " << imageSize;
}

}  // namespace tarvo::test
