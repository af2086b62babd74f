// The check run (/CHECK): in place of an update, for each drive the update
// would take, what it would do: the path, the flash chip as read-only
// commands identify it, the image size against the chip's, the download that
// would run and the ranges of the drive's flash that would be kept. Nothing
// that writes, erases, commits, unlocks flash mode or restarts is sent; the
// MTK and direct port paths identify their chip only in flash mode, so there
// the chip is reported as not identified.
#pragma once
#include <string>
#include <vector>

#include "app/frmtarvo.h"

namespace tarvo {

// The exit code of a check run that found a chosen drive it could not update
// (0 when every chosen drive could be updated).
inline constexpr int kExitCheckFailed = 4;

struct DriveCheck {
  std::string text;        // the drive's lines of the report
  bool updatable = false;  // as far as the check can tell
};

struct CheckReport {
  std::vector<DriveCheck> drives;
  bool allUpdatable() const;
  std::string text() const;
};

// The drives the update would take on the window's active path (the selected
// list entry, or every fitting drive of an unattended release) and what the
// update would do with each. `hosts` makes the SCSI host for an ATAPI drive.
CheckReport checkDrives(TTarvoMain& window, const ScsiHostFactory& hosts);

// The update hook of a check run: the report in one message (text on the
// terminal), the exit code, then the program ends.
void runCheck(TTarvoMain& window, const ScsiHostFactory& hosts);

}  // namespace tarvo
