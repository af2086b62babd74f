// The drive's handshake check and the program's answer were written apart;
// here they must agree. And a drive given the release keys takes the release
// access code.
#include <cstring>
#include <random>

#include "atapi/atapi_device.h"
#include "drive_host.h"
#include "release/release_data.h"
#include "sim/drive/handshake.h"

namespace tarvo::sim::testing {
namespace {

TEST(DriveCrossCheck, ProgramAnswerPassesTheDriveCheck) {
  std::mt19937 gen(7);
  for (int n = 0; n < 20000; ++n) {
    uint8_t challenge[12];
    for (uint8_t& b : challenge) b = uint8_t(gen() % 4 == 0 ? 0 : gen());  // zero words too
    const uint8_t p32 = uint8_t(gen()), p33 = uint8_t(gen());
    const std::array<uint8_t, 4> masks{uint8_t(gen()), uint8_t(gen()), uint8_t(gen()), uint8_t(gen())};
    const auto drive = expectedHandshakeAnswer(challenge, p32, p33, masks);
    const uint16_t program = handshakeAnswer(challenge, p32, p33, masks);
    ASSERT_EQ(drive[0] << 8 | drive[1], program) << "case " << n;
  }
}

TEST(DriveCrossCheck, ReleaseKeysOpenTheModelDownload) {
  ScopedVirtualClock clock;
  DriveConfig c;
  c.modelDownload = true;
  releaseDriveKeys(c);
  EXPECT_EQ(c.handshakeMasks, release::handshakeMasks());
  OpticalDrive drive(c);
  DriveHost host(drive);
  uint8_t cdb[12] = {0xF0, 0x00};
  const std::string_view code = release::downloadAccessCode();
  ASSERT_EQ(code.size(), 9u);
  std::memcpy(cdb + 2, code.data(), 9);
  cdb[11] = 0xAA;
  EXPECT_EQ(host.sendCdb(cdb, DataDirection::In, 32).status, ScsiReply::kGood);
  EXPECT_TRUE(drive.downloadMode());
}

}  // namespace
}  // namespace tarvo::sim::testing
