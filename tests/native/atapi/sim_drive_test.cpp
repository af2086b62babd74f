// AtapiDevice against the simulated optical drives of the simulated system:
// the whole protocols, checked by what lands in the drive's flash.
#include <gtest/gtest.h>

#include "os/virtual_clock.h"
#include "atapi/atapi_device.h"
#include "release/release_data.h"
#include "sim/atapi_host.h"
#include "sim/system.h"

namespace tarvo::test {
namespace {

using sim::DriveConfig;
using sim::FaultAction;
using sim::FaultRule;
using sim::OpticalDrive;
using sim::ScsiBusEntry;
using sim::SimSystem;

std::vector<uint8_t> imageOf(uint32_t size) {
  std::vector<uint8_t> v(size);
  uint32_t x = 0x12345678;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = uint8_t(x >> 16);
  }
  return v;
}

struct SimRig {
  explicit SimRig(DriveConfig config) {
    ScsiBusEntry entry;
    entry.address = {1, 0, 0, 0};
    drive = &system.addScsiDrive("D:\\", config, entry);
    device = std::make_unique<AtapiDevice>(std::make_unique<sim::SimScsiHost>(system.scsiBus()), AtapiPlatform{});
    device->transferSize = 4096;
    EXPECT_TRUE(device->SelectDrive(0));
    drive->clearLog();
  }
  SimSystem system;
  OpticalDrive* drive = nullptr;
  std::unique_ptr<AtapiDevice> device;
};

size_t dataWrites(const OpticalDrive& d) {
  size_t n = 0;
  for (const auto& c : d.log())
    if (c.cdb[0] == 0x3B && c.cdb[9] == 0x00) ++n;
  return n;
}

// Whole flashes of images that reach past 80000h of the drive buffer, where a
// controller of platform 00h takes its profile: for the H8 drive the block
// there is a profile only before one runs, image data afterwards.
struct WholeFlashCase {
  const char* name;
  std::array<uint8_t, 4> flashId;
  uint32_t size;
};

class SimDriveWholeFlash : public ::testing::TestWithParam<WholeFlashCase> {};

TEST_P(SimDriveWholeFlash, ProfileFlashLandsInTheFlash) {
  ScopedVirtualClock clock;
  DriveConfig config;
  config.flashSize = GetParam().size;
  config.flashId = GetParam().flashId;
  SimRig rig(config);
  const auto image = imageOf(GetParam().size);
  const double start = clock->seconds();
  ASSERT_TRUE(rig.device->ProfileFlash(image.data(), uint32_t(image.size()), true));
  EXPECT_EQ(rig.drive->commits(), 1);
  EXPECT_TRUE(rig.drive->flash() == image);
  const bool h8 = GetParam().flashId[3] == 0x00;
  EXPECT_EQ(dataWrites(*rig.drive), GetParam().size / 4096 + (h8 ? 1 : 0));  // the H8 profile goes with 00h
  EXPECT_LT(clock->seconds() - start, 4.0);  // 3 s pause plus 0.2 ms per command
  EXPECT_TRUE(rig.device->WaitReady(60));    // the drive restarts after the commit
  EXPECT_TRUE(rig.device->Reidentify());
}

INSTANTIATE_TEST_SUITE_P(
    Images, SimDriveWholeFlash,
    ::testing::Values(WholeFlashCase{"Serial512KiB", {0xBF, 0x44, 0x00, 0x07}, 0x80000},
                      WholeFlashCase{"Parallel1MiB", {0xBF, 0xD8, 0x00, 0x05}, 0x100000},
                      WholeFlashCase{"H8With1MiB", {0xDA, 0xC8, 0x00, 0x00}, 0x100000},
                      WholeFlashCase{"Serial2MiB", {0xEF, 0x14, 0x00, 0x0D}, 0x200000}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SimDriveFlash, ReadBackDifferenceInPiece100CostsOneAttempt) {
  ScopedVirtualClock clock;
  DriveConfig config;
  config.flashSize = 0x80000;
  SimRig rig(config);
  FaultRule rule;
  rule.opcode = 0x3C;
  rule.skip = 100;
  rule.action = FaultAction::CorruptData;
  rule.corruptOffset = 77;
  rig.drive->addFault(rule);
  const auto image = imageOf(0x80000);
  ASSERT_TRUE(rig.device->ProfileFlash(image.data(), uint32_t(image.size()), false));
  EXPECT_EQ(dataWrites(*rig.drive), 101u + 128u);
  EXPECT_TRUE(rig.drive->flash() == image);
  EXPECT_NE(rig.device->LastDifference().find("Pos = 77(4d)"), std::string::npos);
}

TEST(SimDriveFlash, BankedFlashOfOneHundredTwentyEightKilobytes) {
  ScopedVirtualClock clock;
  DriveConfig config;
  config.flashSize = 0x20000;
  config.flashId = std::array<uint8_t, 4>{0xBF, 0xD6, 0x00, 0x01};
  SimRig rig(config);
  const auto image = imageOf(0x20000);
  ASSERT_TRUE(rig.device->FlashBanks(image.data(), 0x20000, 4096, true));
  EXPECT_EQ(rig.drive->commits(), 2);
  EXPECT_TRUE(rig.drive->flash() == image);
}

TEST(SimDriveFlash, LegacyFlashWithoutFlashIdentification) {
  ScopedVirtualClock clock;
  DriveConfig config;
  config.flashSize = 0x20000;
  config.flashId.reset();
  config.revision = "0.10";
  SimRig rig(config);
  ASSERT_FALSE(rig.device->ReadFlashId());
  const auto image = imageOf(0x20000);
  ASSERT_TRUE(rig.device->FlashLegacy(image.data(), 0x20000));
  EXPECT_TRUE(rig.drive->flash() == image);
  EXPECT_EQ(rig.drive->countOpcode(0xF2), 33u);  // no F2 01 for revision 0.xx
}

TEST(SimDriveFlash, HandshakeWithTheReleaseMasksPasses) {
  ScopedVirtualClock clock;
  DriveConfig config;
  sim::releaseDriveKeys(config);
  SimRig rig(config);
  ASSERT_TRUE(rig.device->PostFlashHandshake());
  EXPECT_EQ(rig.drive->handshake(), sim::HandshakeState::Passed);
}

TEST(SimDriveFlash, UnknownChipAndAVanishingDrive) {
  ScopedVirtualClock clock;
  {
    DriveConfig config;
    config.flashId = std::array<uint8_t, 4>{0xBF, 0xD6, 0x00, 0x03};
    SimRig rig(config);
    const auto image = imageOf(8192);
    EXPECT_FALSE(rig.device->ProfileFlash(image.data(), 8192, false));
    EXPECT_EQ(rig.drive->countOpcode(0x3B), 0u);
  }
  {
    DriveConfig config;
    SimRig rig(config);
    FaultRule rule;
    rule.opcode = 0x3B;
    rule.skip = 10;
    rule.times = 0;  // from then on the drive never answers
    rule.action = FaultAction::NoResponse;
    rule.delayMs = 5000;
    rig.drive->addFault(rule);
    const auto image = imageOf(0x40000);
    const double start = clock->seconds();
    EXPECT_FALSE(rig.device->ProfileFlash(image.data(), uint32_t(image.size()), false));
    EXPECT_EQ(rig.drive->commits(), 0);
    EXPECT_EQ(rig.device->lastStatus(), 0);
    EXPECT_LT(clock->seconds() - start, 60.0);
  }
}

TEST(SimDriveEnumeration, ScanOutcomesOfTheSimulatedSystem) {
  ScopedVirtualClock clock;
  SimSystem system;
  system.addOtherRoot("C:\\");
  DriveConfig a;
  a.product = "ALPHA";
  ScsiBusEntry ea;
  ea.address = {1, 0, 1, 0};
  system.addScsiDrive("D:\\", a, ea);
  DriveConfig b;
  b.product = "BRAVO";
  ScsiBusEntry eb;
  eb.addressRequestFails = true;
  system.addScsiDrive("E:\\", b, eb);
  DriveConfig c;
  ScsiBusEntry ec;
  ec.openError = 5;
  system.addScsiDrive("F:\\", c, ec);
  DriveConfig d;
  d.product = "DELTA";
  d.unitAttentionAtStart = true;
  ScsiBusEntry ed;
  ed.address = {0, 0, 0, 0};
  system.addScsiDrive("G:\\", d, ed);
  AtapiDevice dev(std::make_unique<sim::SimScsiHost>(system.scsiBus()), {});
  EXPECT_EQ(dev.lastError, 5u);
  ASSERT_EQ(dev.DriveCount(), 3);
  EXPECT_STREQ(dev.Drive(0)->product, "DELTA           ");
  EXPECT_STREQ(dev.Drive(0)->root, "G:\\");
  EXPECT_STREQ(dev.Drive(1)->product, "ALPHA           ");
  EXPECT_STREQ(dev.Drive(2)->product, "BRAVO           ");
  EXPECT_EQ(dev.Drive(2)->hostAdapter, 2);
  EXPECT_STREQ(dev.Drive(0)->vendor, "KORVANEX");
}

}  // namespace
}  // namespace tarvo::test
