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

bool printable(uint8_t b) { return b >= 33 && b <= 126; }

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

bool isSilentSwitch(const std::string& arg) { return upper(arg) == "/S"; }

bool hasSilentSwitch(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), isSilentSwitch);
}

std::optional<uint32_t> imageLengthToUse(uint64_t length, std::span<const uint8_t, 16> tail) {
  if (length < 16 || length > pkg::kImageAreaSize) return std::nullopt;
  if (std::all_of(tail.begin(), tail.end(), printable)) return uint32_t(length);
  const uint64_t kib = length / 1024;
  constexpr std::array<uint64_t, 6> allowed{128, 256, 320, 512, 1024, 2048};
  if (std::find(allowed.begin(), allowed.end(), kib) == allowed.end()) return std::nullopt;
  return uint32_t(kib * 1024);
}

void scanImageRevision(PackageWriter& package, std::span<const uint8_t> image) {
  const size_t n = image.size();
  auto revisionAt = [&](size_t start) {
    return std::string_view(reinterpret_cast<const char*>(image.data() + start + 32), 4);
  };
  for (size_t c = 5; c <= n; ++c) {
    const uint8_t* p = image.data() + c - 5;  // bytes c-5 .. c-1
    const bool formA = p[0] == 0x05 && p[1] == 0x80 && p[2] == 0x00 &&
                       (p[3] == '2' || p[3] == '1' || p[3] == '!') &&
                       (p[4] == 0x1F || p[4] == 0x5B || p[4] == 0x8B);
    if (formA) {
      const size_t start = c - 5;
      // A reply cut off by the end of the image carries no revision.
      if (start + 36 > n) continue;
      const std::string_view rev = revisionAt(start);
      package.setNewRevision(0, rev);
      std::string_view product(reinterpret_cast<const char*>(image.data() + start + 16), 16);
      while (!product.empty() && (product.back() == ' ' || product.back() == '\0')) product.remove_suffix(1);
      while (!product.empty() && product.front() == ' ') product.remove_prefix(1);
      const bool numeric = std::all_of(rev.begin() + 1, rev.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
      if (rev[0] != '0' && product != "BOOT" && !numeric) return;
      continue;
    }
    const bool formB = c >= 6 && p[0] == 0x80 && p[1] == 0x00 && p[2] == '2' && p[3] == '3';
    if (formB) {
      const size_t start = c - 6;
      if (start + 36 > n) continue;
      package.setNewRevision(0, revisionAt(start));
      return;
    }
  }
}

bool loadImageFile(const FileRead& file, PackageWriter& package) {
  if (!file.exists || !file.readable || file.tooLarge) return false;
  if (file.contents.size() != file.length || file.length < 16) return false;
  std::span<const uint8_t, 16> tail(file.contents.data() + file.contents.size() - 16, 16);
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
    // The wizard's verification run after a restart: its two arguments are
    // the wizard's, not image files.
    if (upper(arg) == "/QVCHECK") {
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
