// The drive's side of the download protocol: profile upload, buffer, commits,
// restart, legacy download, layout and block reads.
#include <cstring>
#include <numeric>
#include <string>

#include "common/bytes.h"
#include "drive_host.h"

namespace tarvo::sim::testing {
namespace {

constexpr std::array<uint8_t, 4> kChip{0xDA, 0xB5, 0x00, 0x01};

DriveConfig flashDrive() {
  DriveConfig c;
  c.flashId = kChip;
  c.flashSize = 0x20000;
  c.restartMs = 4000;
  c.revision = "1.00";
  return c;
}

// Places a standard INQUIRY reply (as the firmware carries it) at `at`.
void embedInquiry(std::vector<uint8_t>& image, size_t at, const char* product, const char* revision) {
  uint8_t* p = &image[at];
  std::memset(p, ' ', 36);
  p[0] = 0x05, p[1] = 0x80, p[2] = 0x00, p[3] = '2', p[4] = 0x5B;
  std::memcpy(p + 8, "KORVANEX", 8);
  std::memcpy(p + 16, product, std::strlen(product));
  std::memcpy(p + 32, revision, 4);
}

class DriveDownload : public ::testing::Test {
 protected:
  explicit DriveDownload(DriveConfig c = flashDrive()) : drive(c), host(drive) {}

  // Sends the profile upload: header (chip, size) and `size` profile bytes, in
  // pieces of `piece` bytes, the last with control 7Fh. `declared` overrides
  // the declared length.
  ScsiReply upload(std::array<uint8_t, 4> id, uint16_t size, uint32_t piece = 4096, int declared = -1) {
    std::vector<uint8_t> image(6 + size, 0x11);
    std::copy(id.begin(), id.end(), image.begin());
    image[4] = uint8_t(size >> 8), image[5] = uint8_t(size);
    uint32_t total = declared >= 0 ? uint32_t(declared) : uint32_t(image.size());
    image.resize(std::max<size_t>(image.size(), total));
    ScsiReply r;
    for (uint32_t sent = 0; sent < total;) {
      uint32_t n = std::min(piece, total - sent);
      std::memcpy(host.data.data(), &image[sent], n);
      r = host.writeBuffer(sent, n, sent + n >= total ? 0x7F : 0x00);
      if (r.status != ScsiReply::kGood) return r;
      sent += n;
    }
    return r;
  }
  // Writes `image` into the buffer from offset 0 in 4096-byte pieces.
  void writeImage(const std::vector<uint8_t>& image) {
    for (uint32_t off = 0; off < image.size(); off += 4096) {
      uint32_t n = std::min<uint32_t>(4096, uint32_t(image.size()) - off);
      std::memcpy(host.data.data(), &image[off], n);
      ASSERT_EQ(host.writeBuffer(off, n, 0x00).status, ScsiReply::kGood);
    }
  }
  std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 7 + seed);
    return v;
  }

  ScopedVirtualClock clock;
  OpticalDrive drive;
  DriveHost host;
};

TEST_F(DriveDownload, ProfileHeaderIsCheckedAgainstTheChip) {
  EXPECT_EQ(upload(kChip, 1280).status, ScsiReply::kGood);
  EXPECT_TRUE(drive.profileLoaded());
  // The short form without the header length (drives whose profile ends in zeros).
  EXPECT_EQ(upload(kChip, 1280, 4096, 1280).status, ScsiReply::kGood);
  EXPECT_TRUE(drive.profileLoaded());
  // Pieces smaller than the profile.
  EXPECT_EQ(upload(kChip, 1280, 512).status, ScsiReply::kGood);

  struct Bad {
    std::array<uint8_t, 4> id;
    int declared;
  };
  for (const Bad& b : {Bad{{0xBF, 0xD6, 0x00, 0x01}, -1}, Bad{{0xDA, 0xB5, 0x00, 0x02}, -1},
                       Bad{kChip, 1000}, Bad{kChip, 1290}}) {
    EXPECT_EQ(senseOf(upload(b.id, 1280, 4096, b.declared)), (Sense{5, 0x26, 0}));
    EXPECT_FALSE(drive.profileLoaded());
  }
}

// A controller of platform 00h (H8) takes its profile as one block at 80000h,
// checked against its chip; once the profile runs, a block there is image data.
TEST(DriveDownloadH8, ProfileAtItsOwnOffsetThenImageData) {
  constexpr std::array<uint8_t, 4> kH8Chip{0xDA, 0xC8, 0x00, 0x00};
  DriveConfig config = flashDrive();
  config.flashId = kH8Chip;
  config.flashSize = 0x100000;
  OpticalDrive drive(config);
  DriveHost host(drive);
  host.data[0] = 0x00;  // wrong maker code
  EXPECT_EQ(senseOf(host.writeBuffer(0x80000, 318, 0x00)), (Sense{5, 0x26, 0}));
  EXPECT_FALSE(drive.profileLoaded());
  std::memcpy(host.data.data(), kH8Chip.data(), 4);
  EXPECT_EQ(host.writeBuffer(0x80000, 318, 0x00).status, ScsiReply::kGood);
  EXPECT_TRUE(drive.profileLoaded());
  host.data[0] = 0x5A;  // image bytes at 80000h are not a profile any more
  EXPECT_EQ(host.writeBuffer(0x80000, 4096, 0x00).status, ScsiReply::kGood);
  EXPECT_TRUE(drive.profileLoaded());
}

TEST_F(DriveDownload, BufferReadsBackWhatWasWritten) {
  auto image = pattern(3 * 4096 + 100, 3);
  writeImage(image);
  for (uint32_t off = 0; off < image.size(); off += 4096) {
    uint32_t n = std::min<uint32_t>(4096, uint32_t(image.size()) - off);
    ScsiReply r = host.readBuffer(off, n);
    ASSERT_EQ(r.status, ScsiReply::kGood);
    EXPECT_EQ(r.transferred, n);
    EXPECT_TRUE(std::equal(image.begin() + off, image.begin() + off + n, host.data.begin()));
  }
  EXPECT_EQ(senseOf(host.readBuffer(0xFFFFF0, 0x100)), (Sense{5, 0x24, 0}));
  // A data phase shorter than the CDB announces.
  uint8_t cdb[12] = {0x3B, 0x05, 0x01, 0, 0, 0, 0, 0x10, 0x00, 0x00};
  EXPECT_EQ(senseOf(host.sendCdb(cdb, DataDirection::Out, 0x800)), (Sense{5, 0x24, 0}));
}

TEST_F(DriveDownload, CommitProgramsTheFlashAndRestartsWithTheNewRevision) {
  auto image = pattern(0x20000, 9);
  embedInquiry(image, 0x100, "BOOT", "0001");  // boot block copy: skipped
  embedInquiry(image, 0x9000, "DVD RW DRIVE", "2.07");
  ASSERT_EQ(upload(kChip, 1280).status, ScsiReply::kGood);
  writeImage(image);
  ASSERT_EQ(host.writeBuffer(0, 0, 0xA0).status, ScsiReply::kGood);
  EXPECT_EQ(drive.flash(), image);
  EXPECT_EQ(drive.commits(), 1);

  EXPECT_EQ(host.tur(), (Sense{2, 0x04, 0x01}));
  EXPECT_EQ(senseOf(host.send({0x12, 0, 0, 0, 96}, DataDirection::In, 96)), (Sense{2, 0x04, 0x01}));
  // REQUEST SENSE completes with GOOD status and carries the not-ready sense
  // in its data (SPC-3).
  const ScsiReply sense = host.send({0x03, 0, 0, 0, 18}, DataDirection::In, 18);
  EXPECT_EQ(sense.status, ScsiReply::kGood);
  EXPECT_EQ(sense.transferred, 18u);
  EXPECT_EQ((Sense{uint8_t(host.data[2] & 0x0F), host.data[12], host.data[13]}), (Sense{2, 0x04, 0x01}));
  clock->advanceMs(4000);
  EXPECT_EQ(host.tur(), (Sense{6, 0x29, 0}));
  EXPECT_EQ(host.tur(), (Sense{2, 0x3A, 0x01}));
  host.send({0x12, 0, 0, 0, 96}, DataDirection::In, 96);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&host.data[32]), 4), "2.07");
  EXPECT_FALSE(drive.profileLoaded());  // a new download needs a new profile
}

TEST_F(DriveDownload, CommitWithoutProfileOrDataIsRefused) {
  writeImage(pattern(4096, 1));
  EXPECT_EQ(senseOf(host.writeBuffer(0, 0, 0x80)), (Sense{5, 0x2C, 0}));
  ASSERT_EQ(upload(kChip, 1280).status, ScsiReply::kGood);
  EXPECT_EQ(senseOf(host.writeBuffer(0, 0, 0x80)), (Sense{5, 0x24, 0}));  // the upload emptied the buffer
  EXPECT_EQ(drive.commits(), 0);
  EXPECT_TRUE(std::all_of(drive.flash().begin(), drive.flash().end(), [](uint8_t b) { return b == 0xFF; }));
}

TEST_F(DriveDownload, BankedCommitsPlaceEachBank) {
  auto image = pattern(0x20000, 5);
  std::vector<uint8_t> bank1(image.begin() + 0x10000, image.end());
  std::vector<uint8_t> bank0(image.begin(), image.begin() + 0x10000);
  ASSERT_EQ(upload(kChip, 1280).status, ScsiReply::kGood);
  writeImage(bank1);
  ASSERT_EQ(host.writeBuffer(0, 0, 0x80, 1).status, ScsiReply::kGood);
  clock->advanceMs(4000);
  host.tur();  // the unit attention of the restart
  ASSERT_EQ(upload(kChip, 1280).status, ScsiReply::kGood);
  writeImage(bank0);
  ASSERT_EQ(host.writeBuffer(0, 0, 0xA0, 0).status, ScsiReply::kGood);
  EXPECT_EQ(drive.flash(), image);
  EXPECT_EQ(drive.commits(), 2);
}

class ReservedRangeDownload : public DriveDownload {
 protected:
  static DriveConfig config() {
    DriveConfig c = flashDrive();
    c.reservedRanges = {{0x1000, 0x1FFF}, {0x8000, 0x80FF}};
    return c;
  }
  ReservedRangeDownload() : DriveDownload(config()) {}
};

TEST_F(ReservedRangeDownload, PlainCommitKeepsTheReservedRangesWholeCommitDoesNot) {
  auto image = pattern(0x10000, 2);
  ASSERT_EQ(upload(kChip, 1280).status, ScsiReply::kGood);
  writeImage(image);
  ASSERT_EQ(host.writeBuffer(0, 0, 0x80).status, ScsiReply::kGood);
  EXPECT_EQ(drive.flash()[0x0FFF], image[0x0FFF]);
  EXPECT_EQ(drive.flash()[0x1000], 0xFF);
  EXPECT_EQ(drive.flash()[0x1FFF], 0xFF);
  EXPECT_EQ(drive.flash()[0x2000], image[0x2000]);
  EXPECT_EQ(drive.flash()[0x80FF], 0xFF);

  // The layout names the same ranges.
  clock->advanceMs(4000);
  host.tur();
  ScsiReply r = host.send({0xDF, 0x11, 0x01}, DataDirection::In, 128);
  ASSERT_EQ(r.status, ScsiReply::kGood);
  EXPECT_EQ(host.data[0] + host.data[1], 2);
  EXPECT_EQ(getBE32(&host.data[2]), 0x1000u);
  EXPECT_EQ(getBE32(&host.data[6]), 0x1FFFu);
  EXPECT_EQ(getBE32(&host.data[8 * (2 - 1) + 6]), 0x80FFu);

  ASSERT_EQ(upload(kChip, 1280).status, ScsiReply::kGood);
  writeImage(image);
  ASSERT_EQ(host.writeBuffer(0, 0, 0xA0).status, ScsiReply::kGood);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), drive.flash().begin()));
}

TEST_F(DriveDownload, FlashBlockReads) {
  auto image = pattern(0x20000, 4);
  std::copy(image.begin(), image.end(), drive.flash().begin());
  struct Case {
    uint8_t bank;
    uint16_t offset;
  };
  for (Case c : {Case{0, 0}, Case{0, 0xFF80}, Case{1, 0x1234}}) {
    ScsiReply r = host.send({0xDF, 0x83, 0, 0, 0xFF, 0, c.bank, uint8_t(c.offset >> 8), uint8_t(c.offset)},
                            DataDirection::In, 128);
    ASSERT_EQ(r.status, ScsiReply::kGood);
    EXPECT_TRUE(std::equal(host.data.begin(), host.data.begin() + 128,
                           image.begin() + c.bank * 0x10000 + c.offset));
  }
  EXPECT_EQ(senseOf(host.send({0xDF, 0x83, 0, 0, 0xFF, 0, 2, 0, 0}, DataDirection::In, 128)),
            (Sense{5, 0x21, 0}));
}

// --- legacy download ---

class LegacyDownload : public DriveDownload {
 protected:
  static DriveConfig config(const char* revision) {
    DriveConfig c = flashDrive();
    c.flashId.reset();
    c.revision = revision;
    return c;
  }
  explicit LegacyDownload(const char* revision = "1.00") : DriveDownload(config(revision)) {}

  ScsiReply block(uint32_t offset, const uint8_t* bytes, uint32_t n, int sumDelta = 0) {
    std::memcpy(host.data.data(), bytes, n);
    uint16_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) sum = uint16_t(sum + bytes[i]);
    sum = uint16_t(sum + sumDelta);
    host.data[n] = uint8_t(sum), host.data[n + 1] = uint8_t(sum >> 8);
    uint8_t cdb[12] = {0xF2, 0x03};
    putBE32(cdb + 2, offset);
    putBE16(cdb + 8, uint16_t(n + 2));
    return host.sendCdb(cdb, DataDirection::Out, n + 2);
  }
  ScsiReply finish(uint32_t size) {
    uint8_t cdb[12] = {0xF2, 0x04};
    putBE32(cdb + 6, size);
    cdb[11] = 0x01;
    return host.sendCdb(cdb);
  }
};

TEST_F(LegacyDownload, BlocksWithSumsThenFinishProgramsTheFlash) {
  auto image = pattern(0x20000, 8);
  embedInquiry(image, 0x4000, "DVD RW DRIVE", "1.10");
  EXPECT_EQ(senseOf(block(0, image.data(), 4096)), (Sense{5, 0x2C, 0}));  // not begun
  ASSERT_EQ(host.send({0xF2, 0x01}).status, ScsiReply::kGood);
  for (uint32_t off = 0; off < image.size(); off += 4096) {
    ASSERT_EQ(block(off, &image[off], 4096).status, ScsiReply::kGood) << off;
    EXPECT_EQ(drive.log().back().length, 4098u);
  }
  EXPECT_EQ(senseOf(finish(0x20000 + 4096)), (Sense{5, 0x24, 0}));  // more than arrived
  ASSERT_EQ(finish(0x20000).status, ScsiReply::kGood);
  EXPECT_EQ(drive.flash(), image);
  clock->advanceMs(4000);
  host.tur();
  EXPECT_EQ(drive.revision(), "1.10");
}

TEST_F(LegacyDownload, WrongSumIsRejectedAndNotStored) {
  host.send({0xF2, 0x01});
  std::vector<uint8_t> ff(4096, 0xFF);
  // The sum of 4096 bytes FFh is F000h, sent 00 F0.
  ASSERT_EQ(block(0, ff.data(), 4096).status, ScsiReply::kGood);
  EXPECT_EQ(host.data[4096], 0x00);
  EXPECT_EQ(host.data[4097], 0xF0);
  auto other = pattern(4096, 1);
  EXPECT_EQ(senseOf(block(0, other.data(), 4096, 1)), (Sense{5, 0x26, 0}));
  EXPECT_EQ(drive.buffer()[5], 0xFF);
}

class LegacyZeroRevision : public LegacyDownload {
 protected:
  LegacyZeroRevision() : LegacyDownload("0123") {}
};

TEST_F(LegacyZeroRevision, TakesBlocksWithoutBegin) {
  auto image = pattern(4096, 6);
  EXPECT_EQ(block(0, image.data(), 4096).status, ScsiReply::kGood);
}

}  // namespace
}  // namespace tarvo::sim::testing
