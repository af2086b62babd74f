// The direct port path on a simulated PC: the port functions reach the
// simulator's ATA channels, time is the virtual clock.
#pragma once
#include <gtest/gtest.h>

#include "os/virtual_clock.h"
#include "ports/port_functions.h"
#include "sim/ata/sim_port_access.h"
#include "sim/system.h"

namespace tarvo::test {

class PortsOnSim : public ::testing::Test {
 protected:
  // A drive of the given identity at a channel position (0 master, 1 slave).
  sim::OpticalDrive& drive(sim::AtaChannel& channel, int position, const char* vendor = "KORVANEX",
                           const char* product = "DVD RW DRIVE", const char* revision = "1.00") {
    sim::DriveConfig config;
    config.vendor = vendor;
    config.product = product;
    config.revision = revision;
    return sys.addAtaDrive(channel, position, config);
  }
  double now() { return clock->seconds(); }

  ScopedVirtualClock clock;
  sim::SimSystem sys;
  sim::SimPortAccess access{sys.ports()};
  ScopedPortAccess installed{access};
};

}  // namespace tarvo::test
