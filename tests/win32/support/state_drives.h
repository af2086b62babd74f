// The simulated drives of the test builds of the program that bring up states
// a fresh demo drive is never in (update_states, wizard_states): D: MERU DVD RW
// QT-M41B and E: KORVANEX DVD RW DRIVE 1.00, with quicker timings than the
// demo's (no time per command, tray 200 ms, spin-up 500 ms, restart 1 s) so
// that each run takes a few seconds of real time. This file also gives the
// program its SCSI hosts (programScsiHosts) on these drives, with a restart
// of the computer only reported on the standard error, never done.
#pragma once
#include <string>

#include "sim/drive/optical_drive.h"

namespace tarvo::test {

struct StateDrives {
  std::string meruRevision = "UFY1";
  bool meruDisc = false;  // a disc in the MERU drive's tray
};

// Makes the drives as `drives` says, once, before the program starts (a later
// call returns the same drives); the MERU drive.
sim::OpticalDrive& installStateDrives(const StateDrives& drives);

}  // namespace tarvo::test
