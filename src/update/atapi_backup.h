// The firmware backup on the ATAPI path: the selected drive's flash read with
// the 128-byte flash-block read the verify uses, over the size of the chip the
// drive reports.
#pragma once
#include <cstdint>

#include "update/flash_backup.h"

namespace tarvo {

class AtapiDevice;

// Identifies the chip (ReadFlashId, then the chip table's size; a drive that
// names no chip the table sizes is read over `imageSize`, the part the flash
// will overwrite), reads it whole and hands it to `sink`. Sends only reading
// commands; the outcome says why a backup was not saved.
BackupOutcome backupAtapiFlash(AtapiDevice& device, uint32_t imageSize, const BackupSink& sink);

}  // namespace tarvo
