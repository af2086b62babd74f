// How a drive's current firmware revision stands to a group's new revision.
#pragma once
#include <string_view>

namespace tarvo {

enum class VersionVerdict {
  Candidate,  // the drive may be updated
  Latest,     // the drive already has the new revision
  Newer,      // the drive's revision is newer than the new one
};

// `current` and `latest` are the revisions as the fit rules form them (four
// characters, or up to seven trimmed ones in long-revision mode); characters
// are compared with compareText, a position past the end being an empty text.
// Characters 1..2 differ: another family, candidate. Character 3 differs: T
// or V in either (any case) gives candidate, else characters 3..4 decide
// (greater: newer). Then character 4 (greater: newer, less: candidate). Equal
// so far: latest, unless `longMode` and both texts have 6 or more
// characters, when character 6 decides (5 and 7 are not compared).
VersionVerdict compareVersions(std::string_view current, std::string_view latest, bool longMode);

}  // namespace tarvo
