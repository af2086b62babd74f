// A simulated PC for the MTK path: four ATA channels at the driver's eight
// positions, the driver model on them, and an MtkDriver on fake driver
// services whose device opens go to the model. All on the virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mtk/mtk_driver.h"
#include "os/fake/fake_driver_services.h"
#include "os/fake/fake_system_services.h"
#include "os/virtual_clock.h"
#include "sim/mtk/driver_model.h"
#include "sim/system.h"

namespace tarvo::testing {

// The channels' base and control ports.
struct ChannelPorts {
  uint16_t base;
  uint16_t control;
};
inline constexpr ChannelPorts kChannels[4] = {{0x1F0, 0x3F6}, {0x170, 0x376}, {0x1E8, 0x3EE}, {0x168, 0x36E}};

inline MtkDriverImages testImages() {
  static const std::vector<uint8_t> sys(kMtkSysSize, 0x5A), vxd(kMtkVxdSize, 0xA5);
  return {sys, vxd, false};
}

class MtkPc {
 public:
  explicit MtkPc(bool nt = true, sim::AtaChannelConfig channelConfig = {})
      : model(system, sim::DriverModelConfig{nt ? sim::MtkLine::NT : sim::MtkLine::Win9x}) {
    for (const ChannelPorts& c : kChannels) channels[&c - kChannels] = &system.addAtaChannel(c.base, c.control, channelConfig);
    if (!nt) systemServices.version = {4, 10, 2222, kPlatformWindows};
    services.deviceOpener = [this](const std::string& name, const DeviceOpenParameters& p, uint32_t& error) {
      return model.open(name, p, error);
    };
  }

  // A drive at a slot (2 * channel + position).
  sim::OpticalDrive& addDrive(int slot, const std::string& product = "DVD RW DRIVE", const std::string& revision = "1.00") {
    sim::DriveConfig config;
    config.product = product;
    config.revision = revision;
    return system.addAtaDrive(*channels[slot / 2], slot % 2, config);
  }
  void addDisk(int slot) { system.addAtaDisk(*channels[slot / 2], slot % 2); }

  // The driver, constructed on the fakes; opened (without a scan) when asked.
  MtkDriver& driver(bool open = true) {
    if (!driver_) {
      driver_ = std::make_unique<MtkDriver>(services, systemServices, testImages());
      if (open) driver_->OpenDriver();
    }
    return *driver_;
  }
  void destroyDriver() { driver_.reset(); }

  ScopedVirtualClock clock;
  sim::SimSystem system;
  sim::AtaChannel* channels[4] = {};
  sim::DriverModel model;
  FakeDriverServices services;
  FakeSystemServices systemServices;

 private:
  std::unique_ptr<MtkDriver> driver_;
};

inline double nowMs(VirtualClock& clock) { return clock.seconds() * 1000.0; }

}  // namespace tarvo::testing
