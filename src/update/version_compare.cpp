#include "update/version_compare.h"

#include "os/text_compare.h"

namespace tarvo {

namespace {

// Characters `first`..`first + count - 1` (1-based); empty past the end.
std::string_view chars(std::string_view text, size_t first, size_t count) {
  if (first - 1 >= text.size()) return {};
  return text.substr(first - 1, count);
}

bool isTorV(std::string_view c) {
  return c.size() == 1 && (c[0] == 'T' || c[0] == 't' || c[0] == 'V' || c[0] == 'v');
}

}  // namespace

VersionVerdict compareVersions(std::string_view current, std::string_view latest, bool longMode) {
  if (compareText(chars(current, 1, 2), chars(latest, 1, 2)) != 0) return VersionVerdict::Candidate;

  if (compareText(chars(current, 3, 1), chars(latest, 3, 1)) != 0) {
    if (isTorV(chars(current, 3, 1)) || isTorV(chars(latest, 3, 1))) return VersionVerdict::Candidate;
    if (compareText(chars(current, 3, 2), chars(latest, 3, 2)) > 0) return VersionVerdict::Newer;
    return VersionVerdict::Candidate;
  }

  const int fourth = compareText(chars(current, 4, 1), chars(latest, 4, 1));
  if (fourth > 0) return VersionVerdict::Newer;
  if (fourth < 0) return VersionVerdict::Candidate;

  if (!longMode || current.size() < 6 || latest.size() < 6) return VersionVerdict::Latest;

  const int sixth = compareText(chars(current, 6, 1), chars(latest, 6, 1));
  if (sixth > 0) return VersionVerdict::Newer;
  if (sixth == 0) return VersionVerdict::Latest;
  return VersionVerdict::Candidate;
}

}  // namespace tarvo
