// The package's fit rules: which drives the package fits, which firmware
// group applies to each, and how the drive's revision stands to the group's
// new revision. The verdict goes into the drive records (matched, newer,
// latest, group, confirmDowngrade).
#pragma once
#include <cstdint>

#include "atapi/drive_record.h"
#include "package/package.h"
#include "package/settings.h"
#include "update/access_path.h"

namespace tarvo {

struct FitRules {
  PackageView package;
  AccessPath path = AccessPath::Atapi;
  int imageCount = 0;            // groups 0..imageCount-1 are consulted (at most 4)
  bool askBeforeDowngrade = false;
  bool longRevisionMode = false; // has no effect on the MTK path

  static FitRules from(PackageView package, const GlobalSettings& settings, uint8_t longRevisionFlag);
  bool longRevisions() const { return longRevisionMode && path != AccessPath::Mtk; }
};

// Rewrites the verdict of one drive record.
void checkDrive(DriveRecord& drive, const FitRules& rules);

// Rewrites the verdict of every record of the active path, in list order.
void runConstraintCheck(PathRecords records, const FitRules& rules);

}  // namespace tarvo
