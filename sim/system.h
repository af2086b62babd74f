// A simulated computer for tests and demo runs: drives on the SCSI side (the
// roots the Windows scan finds) and on ATA channels at register level, all
// owned here. Build it, hand scsiBus() to the SCSI host adapter and ports()
// to the port-access adapter, run the program, then read back each drive's
// log, flash and state.
#pragma once
#include <deque>
#include <memory>
#include <string>

#include "sim/ata/ata_channel.h"
#include "sim/ata/port_space.h"
#include "sim/drive/optical_drive.h"
#include "sim/scsi_bus.h"

namespace tarvo::sim {

class SimSystem {
 public:
  ScsiBus& scsiBus() { return scsiBus_; }
  AtaPortSpace& ports() { return ports_; }

  // A CD/DVD drive behind a root; `entry` gives the address and scan options
  // (its root and device are filled in here).
  OpticalDrive& addScsiDrive(const std::string& root, DriveConfig config, ScsiBusEntry entry = {});
  // A root that is not a CD/DVD drive (a hard disk, say).
  void addOtherRoot(const std::string& root, uint32_t driveType = ScsiBusEntry::kDriveFixed);

  // A channel at its base and control ports (1F0h/3F6h, 170h/376h ...).
  AtaChannel& addAtaChannel(uint16_t base, uint16_t control, AtaChannelConfig config = {});
  // A drive at a channel position (0 master, 1 slave).
  OpticalDrive& addAtaDrive(AtaChannel& channel, int position, DriveConfig config,
                            FlashWindowConfig window = {});
  void addAtaDisk(AtaChannel& channel, int position) { channel.attachDisk(position); }

 private:
  ScsiBus scsiBus_;
  AtaPortSpace ports_;
  std::deque<std::unique_ptr<OpticalDrive>> drives_;
  std::deque<std::unique_ptr<AtaChannel>> channels_;
};

}  // namespace tarvo::sim
