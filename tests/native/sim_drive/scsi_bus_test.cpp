// The simulated system's SCSI side: roots, addresses and scan outcomes.
#include "drive_host.h"
#include "sim/system.h"

namespace tarvo::sim::testing {
namespace {

TEST(ScsiBus, RootsKeepTheirOrderAndOptions) {
  ScopedVirtualClock clock;
  SimSystem sys;
  sys.addOtherRoot("C:\\");
  ScsiBusEntry addressed;
  addressed.address = {1, 0, 2, 0};
  OpticalDrive& e = sys.addScsiDrive("E:\\", DriveConfig{}, addressed);
  ScsiBusEntry denied;
  denied.openError = 5;
  sys.addScsiDrive("D:\\", DriveConfig{}, denied);
  ScsiBusEntry noAddress;
  noAddress.addressRequestFails = true;
  sys.addScsiDrive("F:\\", DriveConfig{}, noAddress);

  ScsiBus& bus = sys.scsiBus();
  ASSERT_EQ(bus.size(), 4u);
  EXPECT_EQ(bus.at(0).driveType, ScsiBusEntry::kDriveFixed);
  EXPECT_EQ(bus.at(1).root, "E:\\");
  EXPECT_EQ(bus.findRoot("e:"), &bus.at(1));
  EXPECT_EQ(bus.findRoot("G:\\"), nullptr);
  EXPECT_EQ(bus.findAddress(1, 2, 0), &bus.at(1));
  EXPECT_TRUE(bus.at(3).addressRequestFails);

  const uint8_t tur[12] = {};
  uint8_t data[16];
  EXPECT_FALSE(bus.execute(bus.at(1), tur, DataDirection::None, data, 0).transportFailed);
  EXPECT_EQ(e.commandCount(), 1u);
  EXPECT_TRUE(bus.execute(bus.at(2), tur, DataDirection::None, data, 0).transportFailed);  // cannot be opened
  EXPECT_TRUE(bus.execute(bus.at(0), tur, DataDirection::None, data, 0).transportFailed);  // no device
}

}  // namespace
}  // namespace tarvo::sim::testing
