#include "update/constraint_check.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "os/text_compare.h"
#include "update/version_compare.h"

namespace tarvo {

namespace {

constexpr size_t kShortRevision = 4;
constexpr size_t kLongRevision = 7;
constexpr size_t kVendorChars = 8;
constexpr size_t kProductChars = 16;

template <size_t N>
std::string_view fieldText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

std::string_view first(std::string_view text, size_t n) { return text.substr(0, std::min(n, text.size())); }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A revision as the rules compare it: up to seven characters trimmed of
// blanks in long-revision mode, else its first four characters.
std::string_view revisionText(std::string_view text, bool longRevisions) {
  return longRevisions ? trimBlanks(first(text, kLongRevision)) : first(text, kShortRevision);
}

bool containsAbnormal(std::string_view idString) {
  constexpr std::string_view word = "ABNORMAL";
  if (idString.size() < word.size()) return false;
  for (size_t at = 0; at + word.size() <= idString.size(); ++at) {
    bool same = true;
    for (size_t i = 0; i < word.size() && same; ++i) {
      char c = idString[at + i];
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      same = c == word[i];
    }
    if (same) return true;
  }
  return false;
}

struct Patterns {
  std::string_view low, high, vendor, product;
};

Patterns patternsOf(const ConstraintRecord& record, bool longRevisions) {
  return Patterns{revisionText(record.lowRevision, longRevisions), revisionText(record.highRevision, longRevisions),
                  first(record.vendor, kVendorChars), first(record.product, kProductChars)};
}

bool isUnconstrained(const Patterns& p) {
  return first(p.low, 4) == "#FLS" && p.vendor.starts_with('#') && p.high.starts_with('#') &&
         p.product.starts_with('#');
}

struct DriveValues {
  std::string_view revision, vendor, product;
};

bool recordMatches(const Patterns& p, const DriveValues& d) {
  if (!p.vendor.empty() && compareText(p.vendor, d.vendor) != 0) return false;
  if (!p.product.empty() && compareText(p.product, d.product) != 0) return false;
  if (!p.low.empty() && compareOrdinal(d.revision, p.low) < 0) return false;
  if (!p.high.empty() && compareOrdinal(d.revision, p.high) > 0) return false;
  return true;
}

void markNewer(DriveRecord& drive, const FitRules& rules) {
  drive.newer = 1;
  if (rules.askBeforeDowngrade) drive.confirmDowngrade = 1;
}

}  // namespace

FitRules FitRules::from(PackageView package, const GlobalSettings& settings, uint8_t longRevisionFlag) {
  FitRules rules{package};
  rules.path = accessPathOf(settings);
  rules.imageCount = settings.imageCount;
  rules.askBeforeDowngrade = settings.askBeforeDowngrade == 1;
  rules.longRevisionMode = longRevisionFlag != 0;
  return rules;
}

void checkDrive(DriveRecord& drive, const FitRules& rules) {
  if (!drive.present) {
    drive.matched = 0;
    return;
  }
  if (rules.path == AccessPath::DirectPort && containsAbnormal(fieldText(drive.idString))) {
    drive.matched = 1;
    drive.confirmDowngrade = 0;
    drive.latest = 0;
    return;
  }

  drive.matched = 0;
  const bool longRevisions = rules.longRevisions();
  const DriveValues values{
      longRevisions ? trimBlanks(fieldText(drive.longRevision)) : first(fieldText(drive.revision), kShortRevision),
      first(fieldText(drive.vendor), kVendorChars), first(fieldText(drive.product), kProductChars)};

  // The package holds four groups; a larger count never reaches past them.
  const int groups = std::clamp(rules.imageCount, 0, pkg::kGroupCount);
  for (int g = 0; g < groups; ++g) {
    for (int k = 0; k < pkg::kRecordsPerGroup; ++k) {
      const Patterns patterns = patternsOf(rules.package.record(g, k), longRevisions);
      if (k == 0 && isUnconstrained(patterns)) {
        drive.matched = 1;
        break;
      }
      if (recordMatches(patterns, values)) {
        drive.matched = 1;
        break;
      }
    }
    if (!drive.matched) continue;

    drive.group = int16_t(g);
    drive.confirmDowngrade = 0;
    drive.latest = 0;
    drive.newer = 0;
    const std::string_view newRevision = revisionText(rules.package.newRevision(g), longRevisions);
    switch (compareVersions(values.revision, newRevision, longRevisions)) {
      case VersionVerdict::Candidate: break;
      case VersionVerdict::Latest: drive.latest = 1; break;
      case VersionVerdict::Newer: markNewer(drive, rules); break;
    }
    return;
  }
}

void runConstraintCheck(PathRecords records, const FitRules& rules) {
  for (DriveRecord& drive : records.records) checkDrive(drive, rules);
}

}  // namespace tarvo
