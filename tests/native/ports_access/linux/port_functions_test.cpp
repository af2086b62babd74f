// StartPortAccess beside a port space put in place by a test: no system port
// access is made and no system device manager either.
#include <gtest/gtest.h>

#include <array>

#include "os/port_access.h"
#include "ports/device_manager.h"
#include "ports/port_functions.h"

namespace tarvo {
namespace {

class ScriptedPorts final : public PortAccess {
 public:
  bool isReady = true;
  int reads = 0;
  bool ready() const override { return isReady; }
  std::string notReadyReason() const override { return "ports switched off by the test"; }
  uint8_t inByte(uint16_t) override { return uint8_t(++reads); }
  uint16_t inWord(uint16_t) override { return uint16_t(++reads); }
  void outByte(uint16_t, uint8_t) override {}
  void outWord(uint16_t, uint16_t) override {}
};

TEST(PortFunctions, SimulatedPortsGetAHelperThatKnowsNoControllers) {
  ScriptedPorts ports;
  ScopedPortAccess installed(ports);
  ASSERT_EQ(deviceManager(), nullptr);
  EXPECT_TRUE(StartPortAccess());
  ASSERT_NE(deviceManager(), nullptr);
  std::array<DeviceEntry, kDeviceEntries> entries;
  EXPECT_EQ(deviceManager()->EnumerateClassDevices(kIdeControllerClass, entries), 0);
  EXPECT_EQ(deviceManager()->EnumerateClassDevices(kScsiAdapterClass, entries), 0);
  EXPECT_TRUE(deviceManager()->RemoveCdromDevices());
  EXPECT_TRUE(PortLibraryReady());
  EXPECT_EQ(PortReadByte(0x1F7), 1);
  EXPECT_EQ(PortAccessNotReadyReason(), "");

  ports.isReady = false;
  EXPECT_FALSE(PortLibraryReady());
  EXPECT_EQ(PortReadWord(0x1F0), 0);
  EXPECT_EQ(ports.reads, 1);
  EXPECT_EQ(PortAccessNotReadyReason(), "ports switched off by the test");

  StopPortAccess();
  installDeviceManager(nullptr);
  EXPECT_EQ(deviceManager(), nullptr);
}

}  // namespace
}  // namespace tarvo
