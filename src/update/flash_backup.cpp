#include "update/flash_backup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <utility>

#include "atapi/drive_record.h"
#include "common/crc32.h"

namespace tarvo {

namespace {

std::filesystem::path pathOf(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string fieldText(const char* field, size_t size) {
  std::string s(field, strnlen(field, size));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

BackupDrive identityOf(const DriveRecord& r) {
  return {fieldText(r.vendor, sizeof r.vendor),
          fieldText(r.product, sizeof r.product),
          fieldText(r.revision, sizeof r.revision),
          {}};
}

std::tm systemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
#ifdef _WIN32
  localtime_s(&t, &now);
#else
  localtime_r(&now, &t);
#endif
  return t;
}

std::string joinedPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return (last == '/' || last == '\\') ? folder + name : folder + "/" + name;
}

std::mutex& failureMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::string>& failureList() {
  static std::vector<std::string> list;
  return list;
}

// How many numbered names are tried when the plain name is taken.
constexpr int kNameAttempts = 100;

}  // namespace

BackupDrive atapiBackupDrive(const DriveRecord& record) {
  BackupDrive d = identityOf(record);
  d.address = std::to_string(record.hostAdapter) + "-" + std::to_string(record.pathId) + "-" +
              std::to_string(record.target) + "-" + std::to_string(record.lun);
  return d;
}

BackupDrive mtkBackupDrive(const DriveRecord& record) {
  BackupDrive d = identityOf(record);
  d.address = "slot" + std::to_string(record.hostAdapter * 2 + record.target);
  return d;
}

BackupDrive portBackupDrive(const DriveRecord& record) {
  BackupDrive d = identityOf(record);
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%s", unsigned(record.ioBase), record.lun == 0 ? "A0" : "B0");
  d.address = text;
  return d;
}

bool writeBackupFileToDisk(const std::string& path, std::span<const uint8_t> bytes) {
  const auto p = pathOf(path);
  std::error_code ec;
  if (std::filesystem::exists(p, ec) || ec) return false;
  {
    std::ofstream out(p, std::ios::binary);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.flush();
    if (!out) return false;
  }
  // Read back: a full disk or a cut-off write shows here, not at the restore.
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  const std::vector<uint8_t> back{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return back.size() == bytes.size() && std::equal(back.begin(), back.end(), bytes.begin());
}

bool backupFileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(pathOf(path), ec) || ec;
}

FlashBackupSettings& flashBackupSettings() {
  static FlashBackupSettings settings;
  return settings;
}

std::string safeNamePart(const std::string& text) {
  std::string out;
  bool gap = false;
  for (unsigned char c : text) {
    const bool keep =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!keep) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += '_';
    gap = false;
    out += char(c);
  }
  // A trailing dot is dropped by Windows; a leading one hides the file on Linux.
  while (!out.empty() && out.back() == '.') out.pop_back();
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  return out.empty() ? "unknown" : out;
}

std::string backupBaseName(const BackupDrive& drive, const std::tm& t) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return safeNamePart(drive.vendor) + "_" + safeNamePart(drive.product) + "_" + safeNamePart(drive.revision) + "_" +
         safeNamePart(drive.address) + "_" + stamp;
}

std::string backupSideText(const BackupDrive& drive, const FlashBackupData& data, const std::tm& t,
                           const std::string& imageName) {
  char line[160];
  std::string text = "Firmware backup taken before the drive's flash was written\n";
  text += "Drive: " + drive.vendor + " " + drive.product + " " + drive.revision + " at " + drive.address + "\n";
  std::snprintf(line, sizeof line, "Time: %04d-%02d-%02d %02d:%02d:%02d (local)\n", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  text += line;
  text += "File: " + imageName + "\n";
  text += "Read: " + data.method + "\n";
  text += "Chip: " + data.chip + "\n";
  std::snprintf(line, sizeof line, " (0x%X)", unsigned(data.bytes.size()));
  text += "Size: " + std::to_string(data.bytes.size()) + " bytes" + line + "\n";
  std::snprintf(line, sizeof line, "CRC-32: %08X\n", unsigned(crc32Of(data.bytes)));
  text += line;
  text += "Restore: give the file as the image file on the command line.\n";
  return text;
}

namespace {

BackupOutcome saveBackup(const BackupDrive& drive, const FlashBackupSettings& settings, const FlashBackupData& data) {
  if (!data.readFailure.empty()) return {false, data.readFailure};
  if (data.bytes.empty()) return {false, "nothing was read from the drive's flash"};
  const std::tm time = settings.localTime ? settings.localTime() : systemLocalTime();
  const std::string base = backupBaseName(drive, time);
  std::string name;
  for (int n = 0; n < kNameAttempts && name.empty(); ++n) {
    const std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
    if (!settings.exists(joinedPath(settings.folder, candidate + ".bin")) &&
        !settings.exists(joinedPath(settings.folder, candidate + ".txt")))
      name = candidate;
  }
  if (name.empty()) return {false, "no free file name for " + base + " in " + settings.folder};
  const std::string image = joinedPath(settings.folder, name + ".bin");
  if (!settings.writer(image, data.bytes)) return {false, "the backup file " + image + " could not be written"};
  const std::string side = backupSideText(drive, data, time, name + ".bin");
  const std::string sidePath = joinedPath(settings.folder, name + ".txt");
  if (!settings.writer(sidePath, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(side.data()), side.size())))
    return {false, "the backup's description " + sidePath + " could not be written"};
  return {true, image};
}

}  // namespace

BackupSink makeBackupSink(const BackupDrive& drive, std::function<void(const std::string&)> onMessage) {
  // The settings are copied: they stay as they were when the flash began.
  return [drive, settings = flashBackupSettings(), onMessage](const FlashBackupData& data) {
    BackupOutcome outcome = saveBackup(drive, settings, data);
    if (!outcome.saved) {
      const std::string text = backupFailedText(drive, outcome.message);
      recordBackupFailure(text);
      if (onMessage) onMessage(text);
    }
    return outcome;
  };
}

std::string checkBackupFolder(const std::string& folder) {
  if (folder.empty()) return "Backup folder: no folder given.";
  const auto p = pathOf(folder);
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) {
    std::filesystem::create_directories(p, ec);
    if (ec) return "Backup folder " + folder + " cannot be created: " + ec.message() + ".";
  }
  if (!std::filesystem::is_directory(p, ec)) return "Backup folder " + folder + " is not a folder.";
  // The only sure test of writing is a write.
  const std::string probe = joinedPath(folder, "tarvo-backup-probe.tmp");
  const uint8_t probeBytes[] = {'t', 'a', 'r', 'v', 'o'};
  std::filesystem::remove(pathOf(probe), ec);
  const bool written = writeBackupFileToDisk(probe, probeBytes);
  std::filesystem::remove(pathOf(probe), ec);
  if (!written) return "Backup folder " + folder + " cannot be written.";
  return {};
}

void recordBackupFailure(const std::string& text) {
  std::lock_guard lock(failureMutex());
  failureList().push_back(text);
}

std::vector<std::string> backupFailures() {
  std::lock_guard lock(failureMutex());
  return failureList();
}

std::vector<std::string> takeBackupFailures() {
  std::lock_guard lock(failureMutex());
  return std::exchange(failureList(), {});
}

void clearBackupFailures() {
  std::lock_guard lock(failureMutex());
  failureList().clear();
}

std::string backupFailedText(const BackupDrive& drive, const std::string& reason) {
  return "Firmware backup of " + drive.vendor + " " + drive.product + " " + drive.revision + " (" + drive.address +
         ") failed: " + reason + ". Nothing was written to this drive.";
}

}  // namespace tarvo
