#include "packager/description.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace tarvo::packager {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::optional<uint64_t> parseNumber(std::string_view s) {
  uint64_t v = 0;
  if (s.empty()) return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) break;
    s.remove_prefix(at + 1);
  }
  return parts;
}

std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<PackageDescription> parseDescription(std::string_view text, const std::filesystem::path& baseDir,
                                                   std::vector<std::string>& errors) {
  PackageDescription d;
  const size_t errorsBefore = errors.size();
  int lineNumber = 0;
  for (std::string_view line : split(text, '\n')) {
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    const size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
      errors.push_back(where + "expected key=value");
      continue;
    }
    const std::string key(trim(trimmed.substr(0, eq)));
    const std::string_view value = trim(trimmed.substr(eq + 1));
    auto number = [&](uint64_t max) -> std::optional<uint64_t> {
      const auto v = parseNumber(value);
      if (!v || *v > max) {
        errors.push_back(where + key + " needs a decimal number up to " + std::to_string(max));
        return std::nullopt;
      }
      return v;
    };

    if (key == "author") d.author = value;
    else if (key == "handshake") {
      if (value != "0" && value != "1") errors.push_back(where + "handshake is 0 or 1");
      d.handshake = value == "1";
    } else if (key == "tool_version") d.toolVersion = value;
    else if (key == "contact") d.contact = value;
    else if (key == "release_date") d.releaseDate = value;
    else if (key == "network_address") d.networkAddress = value;
    else if (key == "caption") d.caption = value;
    else if (key == "model_name") d.modelName = value;
    else if (key == "options") d.options = value;
    else if (key == "transfer_size") {
      if (auto v = number(UINT32_MAX)) d.transferSize = uint32_t(*v);
    } else if (key == "tray_cycles") {
      if (auto v = number(99)) d.trayCycles = uint32_t(*v);
    } else if (key.starts_with("group.")) {
      const auto parts = split(std::string_view(key).substr(6), '.');
      const auto g = parseNumber(parts[0]);
      if (!g || *g < 1 || *g > pkg::kGroupCount || parts.size() < 2) {
        errors.push_back(where + "unknown key " + key + " (groups are 1..4)");
        continue;
      }
      GroupDescription& group = d.groups[*g - 1];
      const std::string_view field = parts[1];
      if (field == "new_fw" && parts.size() == 2) group.newRevision = value;
      else if (field == "image" && parts.size() == 2) group.imagePath = baseDir / std::filesystem::path(std::string(value));
      else if (field == "start" && parts.size() == 2) {
        if (auto v = number(pkg::kImageAreaSize)) group.start = *v;
      } else if (field == "store" && parts.size() == 2) {
        if (value != "plain" && value != "scrambled") errors.push_back(where + "store is plain or scrambled");
        group.plain = value == "plain";
      } else if (field == "key_file" && parts.size() == 2) {
        group.keyPath = baseDir / std::filesystem::path(std::string(value));
      } else if (field == "key_seed" && parts.size() == 2) {
        if (auto v = number(UINT32_MAX)) group.keySeed = uint32_t(*v);
      } else if (field == "record" && parts.size() == 3) {
        const auto k = parseNumber(parts[2]);
        if (!k || *k < 1 || *k > pkg::kRecordsPerGroup) {
          errors.push_back(where + "records are 1..8");
          continue;
        }
        if (value == "placeholder") {
          group.records[*k - 1].reset();
          continue;
        }
        // Vendor and product are padded with spaces anyway, so trimming loses nothing.
        const auto fields = split(value, '|');
        if (fields.size() != 4) {
          errors.push_back(where + "a record is LOW|HIGH|VENDOR|PRODUCT or placeholder");
          continue;
        }
        group.records[*k - 1] = RecordDescription{std::string(fields[0]), std::string(fields[1]),
                                                  std::string(fields[2]), std::string(fields[3])};
      } else {
        errors.push_back(where + "unknown key " + key);
      }
    } else {
      errors.push_back(where + "unknown key " + key);
    }
  }
  for (size_t g = 0; g < d.groups.size(); ++g)
    if (d.groups[g].keySeed == 0) d.groups[g].keySeed = uint32_t(g + 1);
  if (errors.size() != errorsBefore) return std::nullopt;
  return d;
}

bool loadDescriptionFiles(PackageDescription& d, std::vector<std::string>& errors) {
  bool ok = true;
  for (size_t g = 0; g < d.groups.size(); ++g) {
    GroupDescription& group = d.groups[g];
    const std::string name = "group " + std::to_string(g + 1) + ": ";
    if (!group.imagePath.empty()) {
      group.image = readFile(group.imagePath);
      if (!group.image) {
        errors.push_back(name + "cannot read image " + group.imagePath.string());
        ok = false;
      }
    }
    if (!group.keyPath.empty()) {
      const auto bytes = readFile(group.keyPath);
      if (!bytes || bytes->size() != pkg::kKeyTableSize) {
        errors.push_back(name + "key file " + group.keyPath.string() + " must hold exactly 1024 bytes");
        ok = false;
      } else {
        KeyTable table{};
        std::copy(bytes->begin(), bytes->end(), table.begin());
        group.keyTable = table;
      }
    }
  }
  return ok;
}

std::string_view descriptionFormatHelp() {
  return R"(Description format: UTF-8 text, one key=value per line; blank lines and
lines starting with # are ignored; relative paths are taken from the
description's folder.

  author=NAME            1..4 characters: "[Programmed by NAME]" (default Meru)
  handshake=0|1          1 puts '*' at byte 13h: the post-flash drive handshake
  tool_version=TEXT      up to 12 characters
  contact=TEXT           up to 14 characters
  release_date=TEXT      up to 11 characters, e.g. 2026/12/13
  network_address=TEXT   up to 31 characters, e.g. 00-11-22-33-44-55
  caption=TEXT           window caption, converted to the code page of the
                         language (option 2: 1 -> 950, 2 -> 932, else 1252);
                         up to 63 bytes after conversion
  model_name=TEXT        drive model shown to the user; up to 64 bytes likewise
  transfer_size=N        1..65536 (default 4096)
  tray_cycles=N          0..99 (default 0)
  options=DIGITS         the 32 option characters (required); option 11 is
                         the number of images (groups 1..N are used)
  group.G.new_fw=TEXT    G = 1..4; the revision that image G carries: 4
                         characters, or up to 7 in long-revision mode;
                         unused groups get "N/A" padded to 7
  group.G.image=PATH     the plain firmware image of group G
  group.G.start=N        offset in the 4 MiB image area (default: after the
                         images of the groups before it)
  group.G.store=scrambled|plain
                         scrambled (default) applies the key table; plain
                         stores the image as given. Plain is for the drive
                         model with its own download sequence, whose image
                         the program writes as stored: what that drive
                         expects is a question for the drive maker.
  group.G.key_file=PATH  a 1024-byte key table
  group.G.key_seed=N     generate the key table from N (default: G)
  group.G.record.K=LOW|HIGH|VENDOR|PRODUCT
                         K = 1..8, a constraint record: revisions up to 7
                         characters, vendor up to 8 and product up to 16
                         (padded with spaces); an empty field sets no
                         condition. Records not given, or given as
                         "placeholder", become "#FLSHgk" placeholders; a
                         group whose record 1 is a placeholder fits every
                         drive.

Groups 1..N (N = option 11) need new_fw and image; other groups must have
no image. The package is checked before anything is written: option
characters are digits, mode 0..7, option 11 0..4, transfer size 1..65536,
every used image non-empty and inside the 4 MiB image area, no two images
overlapping. `print` lists the fields in the same key names (texts shown in
UTF-8, bytes that do not convert as \xNN), the CRC-32 of each stored image
and key table, each group's records marked given or placeholder
(group.G.records=1 given, 2 placeholder, ...), and the problems the same
checks find.
)";
}

}  // namespace tarvo::packager
