// The drive list of the main window without the window: its lines, the
// record behind each entry (entryIndex), the text of all lines
// (driveListText), the entry selected at first, and the count of drives the
// package fits.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "atapi/drive_record.h"
#include "update/access_path.h"
#include "update/constraint_check.h"

namespace tarvo {

inline constexpr int kDriveListEntries = 16;

class DriveList {
 public:
  // Rebuilds the list from the records of the active path (whose verdicts
  // the constraint check has set): with `listMatchedOnly` only the drives
  // that are present and matched. A root beginning with '0' gets a space in
  // its place, in the record too. Selects entry 0, then the last entry whose
  // drive is present and matched.
  void build(PathRecords records, bool listMatchedOnly, bool longRevisions);

  const std::vector<std::string>& lines() const { return lines_; }
  int count() const { return int(lines_.size()); }
  // Drive index of entry e: the record number (ATAPI, direct port) or the
  // slot hostAdapter * 2 + target (MTK).
  const std::array<int32_t, kDriveListEntries>& entryIndex() const { return entryIndex_; }
  // Every line followed by "\n", in list order.
  const std::string& driveListText() const { return driveListText_; }
  // -1 while the list is empty.
  int selected() const { return selected_; }

  // The record of entry e, or null when there is none.
  static DriveRecord* recordOf(PathRecords records, int32_t driveIndex);
  DriveRecord* recordOfEntry(PathRecords records, int e) const;

 private:
  std::vector<std::string> lines_;
  std::array<int32_t, kDriveListEntries> entryIndex_{};
  std::string driveListText_;
  int selected_ = -1;
};

// A list line of one drive as the path shows it.
std::string driveListLine(const DriveRecord& drive, AccessPath path, bool longRevisions);

// Runs the constraint check over the path's records, then rebuilds `list`.
void listDrives(DriveList& list, PathRecords records, const FitRules& rules, bool listMatchedOnly);

// Drives of the path whose present and matched flags are both 1.
int countFittingDrives(PathRecords records);

}  // namespace tarvo
