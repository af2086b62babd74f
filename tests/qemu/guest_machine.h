// The machine scripts/qemu/run-guest.sh builds, as the guest's kernel sees it:
// ata_piix makes each IDE channel a SCSI host (primary 0, secondary 1), the
// position on the channel is the target. /init renumbers the CD-ROMs so that
// /dev/sr0 is the secondary master.
#pragma once

namespace tarvo::qemu {

struct GuestAddress {
  int host, channel, target, lun;
};

constexpr GuestAddress kHardDisk{0, 0, 0, 0};      // primary master, 4 MiB raw image
constexpr GuestAddress kEmptyCdrom{0, 0, 1, 0};    // primary slave, no disc
constexpr GuestAddress kDiscCdrom{1, 0, 0, 0};     // secondary master, ISO 9660 disc
constexpr int kCdroms = 2;

}  // namespace tarvo::qemu
