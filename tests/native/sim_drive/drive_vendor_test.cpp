// Handshake, model-specific download, faults and the command log.
#include <cstring>
#include <string>

#include "common/bytes.h"
#include "drive_host.h"
#include "sim/drive/handshake.h"

namespace tarvo::sim::testing {
namespace {

struct AnswerCase {
  std::array<uint16_t, 6> words;
  uint8_t page32, page33;
  std::array<uint8_t, 4> masks;
  uint16_t answer;
};

class HandshakeAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(HandshakeAnswer, MatchesWorkedExamples) {
  const AnswerCase& c = GetParam();
  uint8_t challenge[12];
  for (int i = 0; i < 6; ++i) putBE16(challenge + 2 * i, c.words[i]);
  auto a = expectedHandshakeAnswer(challenge, c.page32, c.page33, c.masks);
  EXPECT_EQ(a[0] << 8 | a[1], c.answer);
}

// Worked by hand:
//  1) 16+3=19; 19-1(zero word)=18; 18*256=4608; 4608/2=2304 (0900h).
//  2) same with masks: pages pre-XOR-ed, answer 0900h ^ AA55h = A355h.
//  3) selectors from D6h/30h reduce to 1,2,3,0: 5-5=0 -> 1; 1*7=7; 7/2=3; 3+1(zero)=4.
//  4) a product keeps its low 16 bits; a zero result counts as 1 (below).
INSTANTIATE_TEST_SUITE_P(
    Cases, HandshakeAnswer,
    ::testing::Values(AnswerCase{{0x0010, 0x0003, 0x0000, 0x0100, 0x0002, 0x1234}, 0x01, 0x23, {0, 0, 0, 0}, 0x0900},
                      AnswerCase{{0x0010, 0x0003, 0x0000, 0x0100, 0x0002, 0x1234}, 0xFE, 0x2C,
                                 {0xFF, 0x0F, 0xAA, 0x55}, 0xA355},
                      AnswerCase{{5, 5, 7, 2, 0, 9}, 0xD6, 0x30, {0, 0, 0, 0}, 0x0004},
                      // 300h*300h = 90000h: low 16 bits 0 -> 1; then 1-1 = 0 -> 1; 1/1 = 1; 1+5 = 6.
                      AnswerCase{{0x0300, 0x0300, 0x0001, 0x0001, 0x0005, 0}, 0x21, 0x30, {0, 0, 0, 0}, 0x0006}));

class DriveVendor : public ::testing::Test {
 protected:
  static DriveConfig config() {
    DriveConfig c;
    c.flashId = std::array<uint8_t, 4>{0xEF, 0x14, 0x00, 0x0D};
    c.flashSize = 0x10000;
    c.modelDownload = true;
    c.accessCode = "QWERTYUI7";
    c.handshakeMasks = {0x13, 0x57, 0x9B, 0xDF};
    c.restartMs = 1000;
    return c;
  }
  DriveVendor() : drive(config()), host(drive) {}

  std::array<uint8_t, 2> answer() {
    EXPECT_EQ(host.send({0xDF, 0x89}, DataDirection::In, 128).status, ScsiReply::kGood);
    std::array<uint8_t, 12> challenge;
    std::copy(host.data.begin(), host.data.begin() + 12, challenge.begin());
    EXPECT_EQ(host.send({0xDF, 0x00, 0x0A, 0x00}, DataDirection::In, 128).status, ScsiReply::kGood);
    return expectedHandshakeAnswer(challenge.data(), host.data[32], host.data[33], config().handshakeMasks);
  }
  ScsiReply writePage(uint8_t hi, uint8_t lo) {
    std::fill(host.data.begin(), host.data.begin() + 128, 0x5C);
    host.data[34] = hi, host.data[35] = lo;
    return host.send({0xDF, 0x00, 0x0A, 0x01}, DataDirection::Out, 128);
  }
  ScsiReply entry(const char* code) {
    uint8_t cdb[12] = {0xF0, 0x00};
    std::memcpy(cdb + 2, code, 9);
    cdb[11] = 0xAA;
    return host.sendCdb(cdb, DataDirection::In, 32);
  }
  ScsiReply faBlock(uint32_t sum, uint8_t marker, const uint8_t* bytes) {
    uint8_t cdb[12] = {0xFA};
    putBE32(cdb + 1, sum);
    cdb[5] = marker;
    cdb[6] = 0x01;
    putBE32(cdb + 7, sum);
    cdb[11] = 0xAA;
    std::memcpy(host.data.data(), bytes, 16384);
    return host.sendCdb(cdb, DataDirection::Out, 16384);
  }

  ScopedVirtualClock clock;
  OpticalDrive drive;
  DriveHost host;
};

TEST_F(DriveVendor, HandshakeAcceptsOnlyTheRightAnswer) {
  auto a = answer();
  EXPECT_EQ(writePage(a[0], a[1]).status, ScsiReply::kGood);
  EXPECT_EQ(drive.handshake(), HandshakeState::Passed);

  a = answer();
  EXPECT_EQ(senseOf(writePage(a[0], uint8_t(a[1] ^ 1))), (Sense{5, 0x26, 0}));
  EXPECT_EQ(drive.handshake(), HandshakeState::Failed);
  // A page write without a fresh challenge is out of sequence.
  EXPECT_EQ(senseOf(writePage(a[0], a[1])), (Sense{5, 0x2C, 0}));
}

TEST_F(DriveVendor, ModelDownloadNeedsTheAccessCodeAndChecksTheSum) {
  std::vector<uint8_t> image(0x10000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 13 + 1);
  uint32_t sum = 0;
  for (size_t i = 0; i + 4 <= image.size(); i += 4) sum += getBE32(&image[i]);

  EXPECT_EQ(senseOf(faBlock(sum, 0x00, image.data())), (Sense{5, 0x2C, 0}));  // not in download mode
  EXPECT_EQ(senseOf(entry("QWERTYUI8")), (Sense{5, 0x24, 0}));
  EXPECT_FALSE(drive.downloadMode());
  ASSERT_EQ(entry("QWERTYUI7").status, ScsiReply::kGood);
  EXPECT_TRUE(drive.downloadMode());
  const uint8_t markers[4] = {0x00, 0xFF, 0xFF, 0x10};
  for (int k = 0; k < 4; ++k) ASSERT_EQ(faBlock(sum, markers[k], &image[k * 16384]).status, ScsiReply::kGood) << k;
  EXPECT_EQ(drive.flash(), image);  // stored as received
  EXPECT_EQ(drive.commits(), 1);
  EXPECT_EQ(host.tur(), (Sense{2, 4, 1}));  // restarting
}

TEST_F(DriveVendor, ModelDownloadWithAWrongSumFailsAtTheLastBlock) {
  std::vector<uint8_t> image(0x10000, 0x01);
  ASSERT_EQ(entry("QWERTYUI7").status, ScsiReply::kGood);
  const uint8_t markers[4] = {0x00, 0xFF, 0xFF, 0x10};
  for (int k = 0; k < 3; ++k) ASSERT_EQ(faBlock(0x1234, markers[k], &image[k * 16384]).status, ScsiReply::kGood);
  EXPECT_EQ(senseOf(faBlock(0x1234, 0x10, &image[3 * 16384])), (Sense{5, 0x26, 0}));
  EXPECT_EQ(drive.commits(), 0);
  // A block whose two sum copies differ is refused outright.
  ASSERT_EQ(entry("QWERTYUI7").status, ScsiReply::kGood);
  uint8_t cdb[12] = {0xFA, 0, 0, 0, 1, 0x00, 0x01, 0, 0, 0, 2, 0xAA};
  EXPECT_EQ(senseOf(host.sendCdb(cdb, DataDirection::Out, 16384)), (Sense{5, 0x24, 0}));
}

// --- faults and the log ---

TEST_F(DriveVendor, SenseFaultByOpcodeAfterSkip) {
  FaultRule rule;
  rule.opcode = 0x3C;
  rule.skip = 1;
  rule.key = 0x03, rule.asc = 0x11, rule.ascq = 0x00;
  drive.addFault(rule);
  EXPECT_EQ(host.readBuffer(0, 16).status, ScsiReply::kGood);
  EXPECT_EQ(senseOf(host.readBuffer(0, 16)), (Sense{3, 0x11, 0}));
  EXPECT_EQ(host.readBuffer(0, 16).status, ScsiReply::kGood);  // fired once
}

TEST_F(DriveVendor, FaultByCommandNumber) {
  FaultRule rule;
  rule.atCommand = 3;
  drive.addFault(rule);
  EXPECT_EQ(host.send({0x12, 0, 0, 0, 36}, DataDirection::In, 36).status, ScsiReply::kGood);
  EXPECT_EQ(host.send({0x12, 0, 0, 0, 36}, DataDirection::In, 36).status, ScsiReply::kGood);
  EXPECT_EQ(senseOf(host.send({0x12, 0, 0, 0, 36}, DataDirection::In, 36)), (Sense{4, 0x44, 0}));
}

TEST_F(DriveVendor, CorruptedReadBackByte) {
  std::fill(host.data.begin(), host.data.begin() + 64, 0x42);
  ASSERT_EQ(host.writeBuffer(0, 64, 0x00).status, ScsiReply::kGood);
  FaultRule rule;
  rule.opcode = 0x3C;
  rule.action = FaultAction::CorruptData;
  rule.corruptOffset = 17;
  rule.corruptXor = 0x80;
  drive.addFault(rule);
  ASSERT_EQ(host.readBuffer(0, 64).status, ScsiReply::kGood);
  EXPECT_EQ(host.data[16], 0x42);
  EXPECT_EQ(host.data[17], 0xC2);
  EXPECT_EQ(drive.buffer()[17], 0x42);  // only the reply was wrong
}

TEST_F(DriveVendor, DelayAndNoResponse) {
  FaultRule slow;
  slow.opcode = 0x00;
  slow.action = FaultAction::Delay;
  slow.delayMs = 125000;
  drive.addFault(slow);
  double t0 = clock->seconds();
  EXPECT_EQ(host.send({0x00}).status, ScsiReply::kCheckCondition);  // normal answer (no disc), late
  EXPECT_NEAR(clock->seconds() - t0, 125.0, 0.01);

  FaultRule hang;
  hang.opcode = 0x00;
  hang.action = FaultAction::NoResponse;
  hang.delayMs = 30000;
  drive.addFault(hang);
  EXPECT_TRUE(host.send({0x00}).transportFailed);
  EXPECT_FALSE(host.send({0x00}).transportFailed);
}

TEST_F(DriveVendor, PowerLossDuringCommitLeavesABootDrive) {
  std::vector<uint8_t> image(0x10000, 0x3C);
  std::array<uint8_t, 4> id{0xEF, 0x14, 0x00, 0x0D};
  std::vector<uint8_t> profile(6 + 100, 0);
  std::copy(id.begin(), id.end(), profile.begin());
  profile[5] = 100;
  std::memcpy(host.data.data(), profile.data(), profile.size());
  ASSERT_EQ(host.writeBuffer(0, uint32_t(profile.size()), 0x7F).status, ScsiReply::kGood);
  for (uint32_t off = 0; off < image.size(); off += 4096) {
    std::memcpy(host.data.data(), &image[off], 4096);
    ASSERT_EQ(host.writeBuffer(off, 4096, 0x00).status, ScsiReply::kGood);
  }
  FaultRule cut;
  cut.opcode = 0x3B;
  cut.byte9 = 0x80;
  cut.action = FaultAction::PowerLoss;
  drive.addFault(cut);
  EXPECT_TRUE(host.writeBuffer(0, 0, 0x80).transportFailed);
  EXPECT_TRUE(drive.powerLost());
  EXPECT_EQ(drive.flash()[0], 0x3C);
  EXPECT_EQ(drive.flash()[0x7FFF], 0x3C);
  EXPECT_EQ(drive.flash()[0x8000], 0xFF);  // cut half way
  EXPECT_TRUE(host.send({0x12, 0, 0, 0, 96}, DataDirection::In, 96).transportFailed);

  clock->advanceMs(2000);
  EXPECT_EQ(host.tur(), (Sense{6, 0x29, 0}));
  ASSERT_EQ(host.send({0x12, 0, 0, 0, 96}, DataDirection::In, 96).status, ScsiReply::kGood);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&host.data[8]), 8), "DVDRW   ");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&host.data[16]), 16), "BOOT            ");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&host.data[32]), 4), "0000");
  EXPECT_TRUE(drive.bootState());
  EXPECT_EQ(drive.commits(), 0);

  // The boot block still takes a download; a good image brings the drive back.
  uint8_t* inq = &image[0x200];
  std::memset(inq, ' ', 36);
  inq[0] = 0x05, inq[1] = 0x80, inq[2] = 0x00, inq[3] = '2', inq[4] = 0x1F;
  std::memcpy(inq + 16, "DVD RW DRIVE", 12);
  std::memcpy(inq + 32, "3.00", 4);
  std::memcpy(host.data.data(), profile.data(), profile.size());
  ASSERT_EQ(host.writeBuffer(0, uint32_t(profile.size()), 0x7F).status, ScsiReply::kGood);
  for (uint32_t off = 0; off < image.size(); off += 4096) {
    std::memcpy(host.data.data(), &image[off], 4096);
    ASSERT_EQ(host.writeBuffer(off, 4096, 0x00).status, ScsiReply::kGood);
  }
  ASSERT_EQ(host.writeBuffer(0, 0, 0x80).status, ScsiReply::kGood);
  EXPECT_FALSE(drive.bootState());
  EXPECT_EQ(drive.vendor(), "KORVANEX");
  EXPECT_EQ(drive.revision(), "3.00");
  EXPECT_EQ(drive.flash(), image);
}

TEST_F(DriveVendor, LogRecordsEveryCommand) {
  drive.clearLog();
  host.send({0x00});
  host.send({0x12, 0, 0, 0, 0x60}, DataDirection::In, 96);
  host.send({0x1B, 0, 0, 0, 0x02});
  ASSERT_EQ(drive.log().size(), 3u);
  const CommandRecord& tur = drive.log()[0];
  EXPECT_EQ(tur.opcode(), 0x00);
  EXPECT_EQ(tur.status, ScsiReply::kCheckCondition);
  EXPECT_EQ(tur.key, 2);
  EXPECT_EQ(tur.asc, 0x3A);
  const CommandRecord& inq = drive.log()[1];
  EXPECT_EQ(inq.direction, DataDirection::In);
  EXPECT_EQ(inq.length, 96u);
  EXPECT_EQ(inq.transferred, 96u);
  EXPECT_EQ(inq.cdb[4], 0x60);
  EXPECT_EQ(drive.countOpcode(0x1B), 1u);
  EXPECT_LT(drive.log()[0].atSeconds, drive.log()[2].atSeconds);
}

}  // namespace
}  // namespace tarvo::sim::testing
