#include "app/drive_list.h"

#include <algorithm>
#include <cstdio>

namespace tarvo {

namespace {

bool fits(const DriveRecord& r) { return r.present == 1 && r.matched == 1; }

// The record visited at listing step i, with its drive index; none when the
// step holds no drive. MTK lists its present slots in slot order.
DriveRecord* recordAtStep(PathRecords records, size_t step, int32_t& driveIndex) {
  if (records.path == AccessPath::Mtk) {
    size_t seen = 0;
    for (size_t slot = 0; slot < records.records.size() && slot < size_t(kMtkSlots); ++slot) {
      DriveRecord& r = records.records[slot];
      if (!r.present) continue;
      if (seen++ == step) {
        driveIndex = int32_t(r.hostAdapter) * 2 + int32_t(r.target);
        return &r;
      }
    }
    return nullptr;
  }
  if (step >= records.records.size()) return nullptr;
  DriveRecord& r = records.records[step];
  if (!r.present) return nullptr;
  driveIndex = int32_t(step);
  return &r;
}

size_t stepCount(PathRecords records) {
  if (records.path != AccessPath::Mtk) return records.records.size();
  size_t present = 0;
  for (size_t slot = 0; slot < records.records.size() && slot < size_t(kMtkSlots); ++slot) {
    if (records.records[slot].present) ++present;
  }
  return present;
}

}  // namespace

// The direct port path names a drive by its channel's I/O base and the value
// of the ATA Device register that selects it (ATA: bits 7 and 5 set, bit 4
// DEV chooses device 0 or 1).
constexpr unsigned kSelectDevice0 = 0xA0;
constexpr unsigned kSelectDevice1 = 0xB0;

std::string driveListLine(const DriveRecord& d, AccessPath path, bool longRevisions) {
  char line[128];
  // Every text is bounded by its field, whatever the record holds.
  char idString[sizeof d.idString];
  snprintf(idString, sizeof idString, "%.*s", int(sizeof d.idString - 1), d.idString);
  if (path == AccessPath::DirectPort) {
    snprintf(line, sizeof line, "[%04X/%02X] %.28s", unsigned(d.ioBase), d.lun != 0 ? kSelectDevice1 : kSelectDevice0, idString);
  } else if (path == AccessPath::Atapi && longRevisions) {
    snprintf(line, sizeof line, "%2d-%d-%d-%d %.2s%24s %8.*s", d.hostAdapter, d.pathId, d.target, d.lun, d.root, idString,
             int(sizeof d.longRevision - 1), d.longRevision);
  } else {
    snprintf(line, sizeof line, "%2d-%d-%d-%d %.2s%24s %4.*s", d.hostAdapter, d.pathId, d.target, d.lun, d.root, idString,
             int(sizeof d.revision - 1), d.revision);
  }
  return line;
}

void DriveList::build(PathRecords records, bool listMatchedOnly, bool longRevisions) {
  lines_.clear();
  driveListText_.clear();
  entryIndex_.fill(0);
  selected_ = -1;

  const size_t steps = stepCount(records);
  for (size_t i = 0; i < steps && lines_.size() < size_t(kDriveListEntries); ++i) {
    int32_t driveIndex = 0;
    DriveRecord* r = recordAtStep(records, i, driveIndex);
    if (!r) continue;
    if (listMatchedOnly && !fits(*r)) continue;
    if (r->root[0] == '0') r->root[0] = ' ';
    std::string line = driveListLine(*r, records.path, longRevisions);
    driveListText_ += line;
    driveListText_ += '\n';
    entryIndex_[lines_.size()] = driveIndex;
    lines_.push_back(std::move(line));
  }

  if (lines_.empty()) return;
  selected_ = 0;
  for (int e = 0; e < count(); ++e) {
    const DriveRecord* r = recordOfEntry(records, e);
    if (r && fits(*r)) selected_ = e;
  }
}

DriveRecord* DriveList::recordOf(PathRecords records, int32_t driveIndex) {
  if (driveIndex < 0 || size_t(driveIndex) >= records.records.size()) return nullptr;
  if (records.path == AccessPath::Mtk && driveIndex >= kMtkSlots) return nullptr;
  return &records.records[size_t(driveIndex)];
}

DriveRecord* DriveList::recordOfEntry(PathRecords records, int e) const {
  if (e < 0 || e >= count()) return nullptr;
  return recordOf(records, entryIndex_[size_t(e)]);
}

void listDrives(DriveList& list, PathRecords records, const FitRules& rules, bool listMatchedOnly) {
  runConstraintCheck(records, rules);
  list.build(records, listMatchedOnly, rules.longRevisionMode);
}

int countFittingDrives(PathRecords records) {
  const size_t visited = records.path == AccessPath::Mtk ? std::min(records.records.size(), size_t(kMtkSlots))
                                                          : records.records.size();
  int fitting = 0;
  for (size_t i = 0; i < visited; ++i) {
    if (fits(records.records[i])) ++fitting;
  }
  return fitting;
}

}  // namespace tarvo
