#include "packager/printer.h"

#include <algorithm>
#include <cstdio>

#include "package/codepage.h"
#include "package/settings.h"
#include "package/validation.h"

namespace tarvo::packager {

using namespace pkg;

namespace {

std::string escaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    const auto u = uint8_t(c);
    if (u >= 0x20 && u < 0x7F && c != '\\') {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    }
  }
  return out;
}

std::string displayText(std::string_view s, unsigned codePage) {
  const auto utf8 = codePageToUtf8(s, codePage);
  bool control = false;
  for (char c : s) control = control || uint8_t(c) < 0x20 || c == '\\';
  if (utf8 && !control) return *utf8;
  return escaped(s);
}

}  // namespace

uint32_t crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string printPackage(const PackageView& p, PrintScope scope) {
  std::string out;
  auto line = [&](const std::string& key, const std::string& value) { out += key + "=" + value + "\n"; };
  const char lang = p.optionChar(2);
  const unsigned codePage = codePageForLanguage(lang >= '0' && lang <= '9' ? lang - '0' : 0);

  line("author_tag", escaped(p.authorTag()));
  line("handshake", p.authorTagSwitch() ? "1" : "0");
  line("tool_version", escaped(p.toolVersion()));
  line("contact", escaped(p.contact()));
  line("release_date", escaped(p.releaseDate()));
  line("network_address", escaped(p.networkAddress()));
  line("code_page", std::to_string(codePage));
  line("caption", displayText(p.caption(), codePage));
  line("model_name", displayText(p.modelName(), codePage));
  line("transfer_size", std::to_string(p.transferSize()));
  line("tray_cycles", std::to_string(p.trayCycles()));
  std::string options;
  for (int n = 1; n <= kOptionCount; ++n) options += p.optionChar(n);
  line("options", escaped(options));
  // Option 11 is the number of images (groups) the package uses.
  const char count = p.optionChar(11);
  const int usedGroups = count >= '0' && count <= '9' ? std::min(count - '0', kGroupCount) : kGroupCount;
  int groupsLeft = 0, recordsLeft = 0;
  for (int g = 0; g < kGroupCount; ++g) {
    if (scope == PrintScope::Used && g >= usedGroups) {
      ++groupsLeft;
      continue;
    }
    const std::string group = "group." + std::to_string(g + 1) + ".";
    line(group + "new_fw", escaped(p.newRevision(g)));
    line(group + "key_sum", std::to_string(p.keySum(g)));
    line(group + "start", std::to_string(p.imageStart(g)));
    line(group + "size", std::to_string(p.imageSize(g)));
    const auto image = p.image(g);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", crc32(image));
    line(group + "image_crc32", image.empty() ? "-" : crc);
    std::snprintf(crc, sizeof crc, "%08X", crc32(p.keyTable(g)));
    line(group + "key_crc32", crc);
    for (int k = 0; k < kRecordsPerGroup; ++k) {
      const ConstraintRecord r = p.record(g, k);
      if (scope == PrintScope::Used && r.isPlaceholder()) {
        ++recordsLeft;
        continue;
      }
      line(group + "record." + std::to_string(k + 1),
           r.isPlaceholder() ? "placeholder (" + escaped(r.lowRevision) + ")"
                             : escaped(r.lowRevision) + "|" + escaped(r.highRevision) + "|" + escaped(r.vendor) +
                                   "|" + escaped(r.product));
    }
  }
  const auto problems = validatePackage(p);
  line("problems", std::to_string(problems.size()));
  for (const auto& problem : problems) out += "  " + problem.message + "\n";
  if (groupsLeft + recordsLeft > 0)
    out += "# not listed: " + std::to_string(groupsLeft) + " unused group(s), " + std::to_string(recordsLeft) +
           " placeholder record(s) (print --all lists them)\n";
  return out;
}

}  // namespace tarvo::packager
