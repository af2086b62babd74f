// What the drive tells about itself: INQUIRY, long revision, flash identification.
#include <cstring>
#include <string>

#include "drive_host.h"

namespace tarvo::sim::testing {
namespace {

std::string text(const std::vector<uint8_t>& d, size_t at, size_t n) {
  return std::string(reinterpret_cast<const char*>(&d[at]), n);
}

TEST(DriveIdentity, StandardInquiryLayout) {
  ScopedVirtualClock clock;
  DriveConfig c;
  c.vendor = "KORVANEX";
  c.product = "DVD RW DW-1640";
  c.revision = "BSOK";
  c.vendorSpecific = "2006/03/01";
  OpticalDrive drive(c);
  DriveHost host(drive);
  ScsiReply r = host.send({0x12, 0, 0, 0, 0x60}, DataDirection::In, 96);
  ASSERT_EQ(r.status, ScsiReply::kGood);
  EXPECT_EQ(r.transferred, 96u);
  EXPECT_EQ(host.data[0], 0x05);
  EXPECT_EQ(host.data[1], 0x80);
  EXPECT_EQ(host.data[4], 91);
  EXPECT_EQ(text(host.data, 8, 8), "KORVANEX");
  EXPECT_EQ(text(host.data, 16, 16), "DVD RW DW-1640  ");
  EXPECT_EQ(text(host.data, 32, 4), "BSOK");
  EXPECT_EQ(text(host.data, 36, 16), "2006/03/01      ");
}

TEST(DriveIdentity, ShortInquiryLikeQemu) {
  ScopedVirtualClock clock;
  DriveConfig c;
  c.inquiryLength = 36;
  OpticalDrive drive(c);
  DriveHost host(drive);
  host.data.assign(host.data.size(), 0xEE);
  ScsiReply r = host.send({0x12, 0, 0, 0, 0x60}, DataDirection::In, 96);
  EXPECT_EQ(r.transferred, 36u);
  EXPECT_EQ(host.data[4], 31);
  EXPECT_EQ(host.data[36], 0xEE);  // nothing written past the reply
}

struct FlashIdCase {
  std::string name;
  bool block;
  bool withChip;
  uint32_t expectedLength;
};

class FlashIdBlock : public ::testing::TestWithParam<FlashIdCase> {};

TEST_P(FlashIdBlock, ExtendedInquiryAndDf11) {
  ScopedVirtualClock clock;
  DriveConfig c;
  c.flashIdBlock = GetParam().block;
  if (!GetParam().withChip) c.flashId.reset();
  else c.flashId = std::array<uint8_t, 4>{0xBF, 0xD6, 0x00, 0x01};
  OpticalDrive drive(c);
  DriveHost host(drive);
  ScsiReply r = host.send({0x12, 0, 0, 0, 0x6E, 0x40}, DataDirection::In, 110);
  ASSERT_EQ(r.status, ScsiReply::kGood);
  EXPECT_EQ(r.transferred, GetParam().expectedLength);
  if (GetParam().expectedLength == 110) {
    EXPECT_EQ(text(host.data, 96, 8), "KORVANEX");
    EXPECT_EQ(host.data[104] << 8 | host.data[105], 5);
    EXPECT_EQ(host.data[106], 0xBF);
    EXPECT_EQ(host.data[107], 0xD6);
    EXPECT_EQ(host.data[108], 0x00);
    EXPECT_EQ(host.data[109], 0x01);
  }
  host.data.assign(host.data.size(), 0xEE);
  r = host.send({0xDF, 0x11, 0x00}, DataDirection::In, 128);
  ASSERT_EQ(r.status, ScsiReply::kGood);
  EXPECT_EQ(r.transferred, 128u);
  EXPECT_EQ(host.data[0], GetParam().withChip ? 0xBF : 0x00);
  EXPECT_EQ(host.data[3], GetParam().withChip ? 0x01 : 0x00);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlashIdBlock,
                         ::testing::Values(FlashIdCase{"BlockAndChip", true, true, 110},
                                           FlashIdCase{"NoBlock", false, true, 96},
                                           FlashIdCase{"NoChip", true, false, 96}),
                         [](const auto& tc) { return tc.param.name; });

TEST(DriveIdentity, LongRevisionOnlyWhenTheDriveHasOne) {
  ScopedVirtualClock clock;
  DriveConfig c;
  c.longRevision = "BS0K123";
  OpticalDrive drive(c);
  DriveHost host(drive);
  ScsiReply r = host.send({0xF3, 0x0E, 0x02}, DataDirection::In, 16);
  ASSERT_EQ(r.status, ScsiReply::kGood);
  EXPECT_EQ(r.transferred, 16u);
  EXPECT_EQ(text(host.data, 0, 7), "BS0K123");

  DriveConfig plain;
  OpticalDrive other(plain);
  DriveHost host2(other);
  EXPECT_EQ(senseOf(host2.send({0xF3, 0x0E, 0x02}, DataDirection::In, 16)), (Sense{5, 0x20, 0}));
}

TEST(DriveIdentity, VendorCommandsCanBeAbsent) {
  ScopedVirtualClock clock;
  DriveConfig c;
  c.vendorCommands = false;
  c.bufferCommands = false;  // like QEMU's drive
  OpticalDrive drive(c);
  DriveHost host(drive);
  for (uint8_t op : {0xDF, 0xF2, 0xF3, 0xF0, 0xFA, 0x3B, 0x3C})
    EXPECT_EQ(senseOf(host.send({op, 0x11}, DataDirection::In, 128)), (Sense{5, 0x20, 0})) << int(op);
}

}  // namespace
}  // namespace tarvo::sim::testing
