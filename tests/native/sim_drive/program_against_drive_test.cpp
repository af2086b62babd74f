// The program's ATAPI flash protocol against the drive model: both sides were
// written apart from each other, so a disagreement in either shows here.
#include <memory>

#include "atapi/atapi_device.h"
#include "drive_host.h"
#include "sim/atapi_host.h"

namespace tarvo::sim::testing {
namespace {

struct Rig {
  explicit Rig(DriveConfig c) : drive(withKeys(std::move(c))) {
    SimDriveSlot slot;
    slot.root = "D:\\";
    slot.target = &drive;
    slot.address = tarvo::ScsiAddress{0, 0, 0, 0};
    device = std::make_unique<AtapiDevice>(std::make_unique<SimScsiHost>(std::vector<SimDriveSlot>{slot}),
                                           AtapiPlatform{});
    device->transferSize = 4096;
    EXPECT_TRUE(device->SelectDrive(0));
  }
  static DriveConfig withKeys(DriveConfig c) {
    releaseDriveKeys(c);
    c.restartMs = 2000;
    return c;
  }
  static std::vector<uint8_t> image(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 31 + (i >> 9));
    return v;
  }

  ScopedVirtualClock clock;
  OpticalDrive drive;
  std::unique_ptr<AtapiDevice> device;
};

struct ChipCase {
  std::array<uint8_t, 4> id;
};

class ProgramProfileFlash : public ::testing::TestWithParam<ChipCase> {};

TEST_P(ProgramProfileFlash, ImageLandsAndHandshakePasses) {
  DriveConfig c;
  c.flashId = GetParam().id;
  c.flashSize = 0x40000;
  Rig rig(c);
  auto image = Rig::image(0x40000);
  ASSERT_TRUE(rig.device->ProfileFlash(image.data(), uint32_t(image.size()), false));
  EXPECT_EQ(rig.drive.flash(), image);
  EXPECT_EQ(rig.drive.commits(), 1);
  EXPECT_TRUE(rig.device->WaitReady(60));
  EXPECT_TRUE(rig.device->PostFlashHandshake());
  EXPECT_EQ(rig.drive.handshake(), HandshakeState::Passed);
}

// Rows of the program's chip table with each header form: H8 (4-byte header at
// 80000h), the bare-size form, and the full 6-byte header.
INSTANTIATE_TEST_SUITE_P(Chips, ProgramProfileFlash,
                         ::testing::Values(ChipCase{{0xDA, 0xC8, 0x00, 0x00}}, ChipCase{{0xBF, 0xD6, 0x00, 0x01}},
                                           ChipCase{{0xDA, 0xB5, 0x00, 0x01}}, ChipCase{{0xEF, 0x14, 0x00, 0x15}}));

TEST(ProgramAgainstDrive, BankedFlashOf128KiB) {
  DriveConfig c;
  c.flashId = std::array<uint8_t, 4>{0xBF, 0xD7, 0x00, 0x03};
  c.flashSize = 0x20000;
  Rig rig(c);
  auto image = Rig::image(0x20000);
  ASSERT_TRUE(rig.device->FlashBanks(image.data(), uint32_t(image.size()), 4096, true));
  EXPECT_EQ(rig.drive.flash(), image);
  EXPECT_EQ(rig.drive.commits(), 2);
}

TEST(ProgramAgainstDrive, LegacyFlashOnADriveWithoutIdentification) {
  DriveConfig c;
  c.flashId.reset();
  c.flashSize = 0x20000;
  c.revision = "0105";
  Rig rig(c);
  auto image = Rig::image(0x20000);
  ASSERT_TRUE(rig.device->FlashLegacy(image.data(), uint32_t(image.size())));
  EXPECT_EQ(rig.drive.flash(), image);
  EXPECT_EQ(rig.drive.countOpcode(0xF2), 33u);  // 32 blocks and the finish, no begin
}

TEST(ProgramAgainstDrive, UnknownChipStopsBeforeAnyImageData) {
  DriveConfig c;
  c.flashId = std::array<uint8_t, 4>{0xBF, 0xD6, 0x00, 0x03};
  Rig rig(c);
  auto image = Rig::image(0x10000);
  EXPECT_FALSE(rig.device->ProfileFlash(image.data(), uint32_t(image.size()), false));
  EXPECT_EQ(rig.drive.countOpcode(0x3B), 0u);
}

}  // namespace
}  // namespace tarvo::sim::testing
