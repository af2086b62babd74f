#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "package/package_layout.h"

namespace tarvo {

namespace {

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

// An image file whose last 16 bytes are all printable (33..126: visible ASCII,
// no space) is taken at its exact length; any other must have one of the
// flash sizes below, in KiB.
constexpr size_t kTailLength = 16;
constexpr uint8_t kFirstPrintable = 33;
constexpr uint8_t kLastPrintable = 126;
constexpr uint64_t kKiB = 1024;
constexpr std::array<uint64_t, 6> kFlashSizesKiB{128, 256, 320, 512, 1024, 2048};

bool printable(uint8_t b) { return b >= kFirstPrintable && b <= kLastPrintable; }

// The standard INQUIRY reply that a firmware image carries for its drive (SPC:
// peripheral byte 0, removable byte 1, version 2, response format 3, additional
// length 4, product at 16, revision at 32, 36 bytes in all).
constexpr uint8_t kCdDvdDevice = 0x05;  // peripheral device type 5: CD/DVD
constexpr uint8_t kRemovable = 0x80;    // RMB bit
constexpr size_t kInquiryProductOffset = 16;
constexpr size_t kInquiryProductLength = 16;
constexpr size_t kInquiryRevisionOffset = 32;
constexpr size_t kInquiryRevisionLength = 4;
constexpr size_t kInquiryReplyLength = 36;

// The response-format bytes (with their flag bits) and the additional lengths
// of the replies that the maker's images carry (form A).
bool formAResponseFormat(uint8_t b) { return b == '2' || b == '1' || b == '!'; }
bool formAAdditionalLength(uint8_t b) { return b == 0x1F || b == 0x5B || b == 0x8B; }

std::filesystem::path pathOf(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// Every record that is not a placeholder already becomes "#FLSH" with its
// group and record number (from 0), "#", "#", "#": a group whose first record
// is a placeholder fits every drive, so the file is offered for all of them.
void convertRecordsToPlaceholders(PackageWriter& package) {
  auto bytes = package.bytes();
  for (int g = 0; g < pkg::kGroupCount; ++g)
    for (int k = 0; k < pkg::kRecordsPerGroup; ++k) {
      uint8_t* r = bytes.data() + pkg::recordOffset(g, k);
      if (r[0] == '#') continue;
      std::memset(r, 0, pkg::kRecordSize);
      const char low[] = {'#', 'F', 'L', 'S', 'H', char('0' + g), char('0' + k)};
      std::memcpy(r + pkg::kLowRevisionOffset, low, sizeof low);
      r[pkg::kHighRevisionOffset] = '#';
      r[pkg::kVendorOffset] = '#';
      r[pkg::kProductOffset] = '#';
    }
}

}  // namespace

FileRead readFileFromDisk(const std::string& name, uint64_t limit) {
  FileRead r;
  std::error_code ec;
  const auto path = pathOf(name);
  if (!std::filesystem::is_regular_file(path, ec)) return r;
  r.exists = true;
  std::ifstream in(path, std::ios::binary);
  if (!in) return r;
  in.seekg(0, std::ios::end);
  const auto end = in.tellg();
  if (end < 0) return r;
  r.length = uint64_t(end);
  r.readable = true;
  if (r.length > limit) {
    r.tooLarge = true;
    return r;
  }
  r.contents.resize(size_t(r.length));
  in.seekg(0, std::ios::beg);
  if (r.length && !in.read(reinterpret_cast<char*>(r.contents.data()), std::streamsize(r.length))) {
    r.readable = false;
    r.contents.clear();
  }
  return r;
}

namespace {
constexpr std::string_view kBackupSwitch = "/BACKUP=";
}  // namespace

bool isBackupSwitch(const std::string& arg) { return upper(arg.substr(0, kBackupSwitch.size())) == kBackupSwitch; }

BackupSwitch takeBackupSwitch(std::vector<std::string>& args,
                              const std::function<std::string(const std::string&)>& checkFolder) {
  BackupSwitch backup;
  std::vector<std::string> rest;
  for (const std::string& arg : args) {
    if (!isBackupSwitch(arg)) {
      rest.push_back(arg);
      continue;
    }
    backup.given = true;
    backup.folder = arg.substr(kBackupSwitch.size());
  }
  args = std::move(rest);
  // The folder is tried once, before any drive is touched.
  if (backup.given) backup.error = checkFolder(backup.folder);
  return backup;
}

bool isSilentSwitch(const std::string& arg) { return upper(arg) == "/S"; }

namespace {
constexpr std::string_view kLogSwitch = "/LOG=";
constexpr std::string_view kCheckSwitch = "/CHECK";
constexpr std::string_view kQvCheckSwitch = "/QVCHECK";
}  // namespace

bool readDiagnosticSwitch(const std::string& arg, DiagnosticSwitches& switches) {
  const std::string u = upper(arg);
  if (u.starts_with(kLogSwitch)) {
    switches.log = true;
    switches.logFile = arg.substr(kLogSwitch.size());
    return true;
  }
  if (u == kCheckSwitch) {
    switches.check = true;
    return true;
  }
  return false;
}

DiagnosticSwitches diagnosticSwitches(const std::vector<std::string>& args) {
  DiagnosticSwitches switches;
  for (size_t i = 0; i < args.size(); ++i) {
    if (upper(args[i]) == kQvCheckSwitch) {
      i += 2;
      continue;
    }
    readDiagnosticSwitch(args[i], switches);
  }
  return switches;
}

bool hasSilentSwitch(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), isSilentSwitch);
}

std::optional<uint32_t> imageLengthToUse(uint64_t length, std::span<const uint8_t, 16> tail) {
  if (length < kTailLength || length > pkg::kImageAreaSize) return std::nullopt;
  if (std::all_of(tail.begin(), tail.end(), printable)) return uint32_t(length);
  const uint64_t kib = length / kKiB;
  if (std::find(kFlashSizesKiB.begin(), kFlashSizesKiB.end(), kib) == kFlashSizesKiB.end()) return std::nullopt;
  return uint32_t(kib * kKiB);
}

void scanImageRevision(PackageWriter& package, std::span<const uint8_t> image) {
  const size_t n = image.size();
  auto revisionAt = [&](size_t start) {
    return std::string_view(reinterpret_cast<const char*>(image.data() + start + kInquiryRevisionOffset),
                            kInquiryRevisionLength);
  };
  for (size_t c = 5; c <= n; ++c) {
    const uint8_t* p = image.data() + c - 5;  // bytes c-5 .. c-1
    const bool formA = p[0] == kCdDvdDevice && p[1] == kRemovable && p[2] == 0x00 && formAResponseFormat(p[3]) &&
                       formAAdditionalLength(p[4]);
    if (formA) {
      const size_t start = c - 5;
      // A reply cut off by the end of the image carries no revision.
      if (start + kInquiryReplyLength > n) continue;
      const std::string_view rev = revisionAt(start);
      package.setNewRevision(0, rev);
      std::string_view product(reinterpret_cast<const char*>(image.data() + start + kInquiryProductOffset),
                               kInquiryProductLength);
      while (!product.empty() && (product.back() == ' ' || product.back() == '\0')) product.remove_suffix(1);
      while (!product.empty() && product.front() == ' ') product.remove_prefix(1);
      const bool numeric = std::all_of(rev.begin() + 1, rev.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
      if (rev[0] != '0' && product != "BOOT" && !numeric) return;
      continue;
    }
    // Form B: removable, version 0, response format '2', additional length '3'
    // (33h); the reply starts one byte before (its peripheral byte is not tested).
    const bool formB = c >= 6 && p[0] == kRemovable && p[1] == 0x00 && p[2] == '2' && p[3] == '3';
    if (formB) {
      const size_t start = c - 6;
      if (start + kInquiryReplyLength > n) continue;
      package.setNewRevision(0, revisionAt(start));
      return;
    }
  }
}

bool loadImageFile(const FileRead& file, PackageWriter& package) {
  if (!file.exists || !file.readable || file.tooLarge) return false;
  if (file.contents.size() != file.length || file.length < kTailLength) return false;
  std::span<const uint8_t, kTailLength> tail(file.contents.data() + file.contents.size() - kTailLength, kTailLength);
  const auto used = imageLengthToUse(file.length, tail);
  if (!used) return false;
  auto area = package.imageArea();
  std::memcpy(area.data(), file.contents.data(), *used);
  package.setImageStart(0, 0);
  package.setImageSize(0, *used);
  scanImageRevision(package, std::span<const uint8_t>(area.data(), *used));
  convertRecordsToPlaceholders(package);
  return true;
}

CommandLine readCommandLine(const std::vector<std::string>& args, PackageWriter& package, uint16_t& imageCount,
                            uint8_t& plainImageFlag, const FileReader& reader) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (isSilentSwitch(arg)) {
      cl.silent = true;
      continue;
    }
    // Read before the window exists (takeBackupSwitch); never an image file.
    if (isBackupSwitch(arg)) continue;
    if (readDiagnosticSwitch(arg, cl.diagnostics)) continue;
    // The wizard's verification run after a restart: its two arguments are
    // the wizard's, not image files.
    if (upper(arg) == kQvCheckSwitch) {
      cl.qvCheck = true;
      if (i + 1 < args.size()) cl.qvCheckEntry = args[++i];
      if (i + 1 < args.size()) cl.qvCheckRevision = args[++i];
      continue;
    }
    const FileRead file = reader(arg, pkg::kImageAreaSize);
    if (!file.exists || !loadImageFile(file, package)) {
      cl.terminationRequested = true;
      continue;
    }
    imageCount = 1;
    plainImageFlag = 1;
    cl.imageAccepted = true;
    cl.imageLength = package.view().imageSize(0);
  }
  return cl;
}

}  // namespace tarvo
