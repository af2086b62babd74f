// The ATA channel at the level of single register accesses.
#include <gtest/gtest.h>

#include <string>

#include "os/virtual_clock.h"
#include "sim/system.h"

namespace tarvo::sim {
namespace {

constexpr uint16_t kBase = 0x1F0, kCtl = 0x3F6;
constexpr uint8_t kBsy = 0x80, kDrq = 0x08, kErr = 0x01;

// The host side, one register access at a time.
struct Regs {
  AtaPortSpace& io;
  uint8_t in(int r) { return io.inb(uint16_t(kBase + r)); }
  void out(int r, uint8_t v) { io.outb(uint16_t(kBase + r), v); }
  uint16_t data() { return io.inw(kBase); }
  void data(uint16_t v) { io.outw(kBase, v); }
  // Polls the status until (status & mask) == want; returns the status, or
  // the last one read after `maxReads` reads.
  uint8_t pollStatus(uint8_t mask, uint8_t want, int maxReads = 100000) {
    uint8_t s = 0;
    for (int i = 0; i < maxReads; ++i)
      if (((s = in(7)) & mask) == want) break;
    return s;
  }
  // One PACKET command in PIO; returns the final status and fills `in` for data-in.
  uint8_t packet(const uint8_t cdb[12], uint16_t limit, std::vector<uint8_t>* dataIn,
                 const std::vector<uint8_t>* dataOut = nullptr) {
    pollStatus(kBsy | kDrq, 0);
    out(1, 0);
    out(4, uint8_t(limit));
    out(5, uint8_t(limit >> 8));
    out(7, 0xA0);
    uint8_t s = pollStatus(kBsy | kDrq | kErr, kDrq);
    EXPECT_EQ(in(2) & 3, 0x01);  // C/D = 1, I/O = 0: the device wants the packet
    for (int i = 0; i < 6; ++i) data(uint16_t(cdb[2 * i] | cdb[2 * i + 1] << 8));
    size_t outPos = 0;
    for (;;) {
      s = pollStatus(kBsy, 0);
      if (s & kErr || !(s & kDrq)) return s;
      uint32_t count = in(4) | in(5) << 8;
      uint8_t reason = in(2);
      for (uint32_t i = 0; i < count; i += 2) {
        if (reason & 0x02) {
          uint16_t w = data();
          if (dataIn) dataIn->push_back(uint8_t(w)), dataIn->push_back(uint8_t(w >> 8));
        } else {
          uint16_t w = 0;
          if (dataOut && outPos + 1 < dataOut->size()) w = uint16_t((*dataOut)[outPos] | (*dataOut)[outPos + 1] << 8);
          outPos += 2;
          data(w);
        }
      }
    }
  }
};

class AtaTest : public ::testing::Test {
 protected:
  ScopedVirtualClock clock;
  SimSystem sys;
  Regs r{sys.ports()};
};

// --- reset and signatures ---

struct SignatureCase {
  std::string name;
  int kind;  // 0 empty, 1 ATAPI, 2 disk
  uint8_t emptyValue;
  uint8_t lcyl, hcyl, status;
};

class Signatures : public AtaTest, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(Signatures, AfterSoftResetAndDeviceReset) {
  const SignatureCase& c = GetParam();
  AtaChannelConfig cfg;
  cfg.emptyValue = c.emptyValue;
  AtaChannel& ch = sys.addAtaChannel(kBase, kCtl, cfg);
  if (c.kind == 1) sys.addAtaDrive(ch, 0, DriveConfig{});
  if (c.kind == 2) sys.addAtaDisk(ch, 0);

  r.out(6, 0xA0);
  sys.ports().outb(kCtl, 0x04);  // SRST
  if (c.kind) {
    EXPECT_EQ(sys.ports().inb(kCtl) & kBsy, kBsy);
  }
  sys.ports().outb(kCtl, 0x00);
  if (c.kind) {
    EXPECT_EQ(r.in(7) & kBsy, kBsy);  // still resetting
  }
  r.pollStatus(kBsy, 0);
  EXPECT_EQ(r.in(4), c.lcyl);
  EXPECT_EQ(r.in(5), c.hcyl);
  EXPECT_EQ(r.in(7), c.status);

  // DEVICE RESET: the ATAPI device resets; a disk aborts it.
  r.out(4, 0), r.out(5, 0);
  r.out(7, 0x08);
  uint8_t s = r.pollStatus(kBsy, 0);
  if (c.kind == 1) {
    EXPECT_EQ(r.in(4), 0x14);
    EXPECT_EQ(r.in(5), 0xEB);
  } else if (c.kind == 2) {
    EXPECT_EQ(s & kErr, kErr);
    EXPECT_EQ(r.in(1), 0x04);
  } else {
    EXPECT_EQ(s, c.emptyValue);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Signatures,
                         ::testing::Values(SignatureCase{"Atapi", 1, 0x00, 0x14, 0xEB, 0x00},
                                           SignatureCase{"Disk", 2, 0x00, 0x00, 0x00, 0x50},
                                           SignatureCase{"EmptyLikeQemu", 0, 0x00, 0x00, 0x00, 0x00},
                                           SignatureCase{"EmptyPulledDown", 0, 0x7F, 0x7F, 0x7F, 0x7F},
                                           SignatureCase{"EmptyFloating", 0, 0xFF, 0xFF, 0xFF, 0xFF}),
                         [](const auto& tc) { return tc.param.name; });

TEST_F(AtaTest, ResetBusyLastsItsTimeAndSlaveIsSelectedByBit4) {
  AtaChannelConfig cfg;
  cfg.resetMs = 30;
  AtaChannel& ch = sys.addAtaChannel(kBase, kCtl, cfg);
  sys.addAtaDisk(ch, 0);
  sys.addAtaDrive(ch, 1, DriveConfig{});
  sys.ports().outb(kCtl, 0x04);
  sys.ports().outb(kCtl, 0x00);
  const double t0 = clock->seconds();
  r.out(6, 0xB0);
  r.pollStatus(kBsy, 0);
  EXPECT_NEAR(clock->seconds() - t0, 0.030, 0.001);
  EXPECT_EQ(ch.selected(), 1);
  EXPECT_EQ(r.in(4), 0x14);
  r.out(6, 0xA0);
  EXPECT_EQ(r.in(4), 0x00);
}

// --- PACKET in PIO ---

TEST_F(AtaTest, PacketInquiryInChunksOfTheByteCountLimit) {
  AtaChannel& ch = sys.addAtaChannel(kBase, kCtl);
  DriveConfig dc;
  dc.inquiryLength = 36;  // as QEMU's drive gives at register level
  dc.product = "QEMU DVD-ROM";
  OpticalDrive& drive = sys.addAtaDrive(ch, 0, dc);
  r.out(6, 0xA0);
  const uint8_t inquiry[12] = {0x12, 0, 0, 0, 0x60};
  std::vector<uint8_t> got;
  uint8_t s = r.packet(inquiry, 16, &got);  // 16, 16 and 4 bytes
  EXPECT_EQ(s & (kBsy | kDrq | kErr), 0);
  EXPECT_EQ(r.in(2) & 3, 0x03);  // status phase
  ASSERT_EQ(got.size(), 36u);
  EXPECT_EQ(std::string(got.begin() + 16, got.begin() + 28), "QEMU DVD-ROM");
  EXPECT_EQ(drive.log().back().opcode(), 0x12);
}

TEST_F(AtaTest, ErrorThenRequestSenseAndDataOutRoundTrip) {
  AtaChannel& ch = sys.addAtaChannel(kBase, kCtl);
  OpticalDrive& drive = sys.addAtaDrive(ch, 0, DriveConfig{});
  r.out(6, 0xA0);
  const uint8_t tur[12] = {0x00};
  uint8_t s = r.packet(tur, 0, nullptr);
  EXPECT_EQ(s & kErr, kErr);
  EXPECT_EQ(r.in(1) >> 4, 0x02);  // sense key in the error register
  const uint8_t sense[12] = {0x03, 0, 0, 0, 18};
  std::vector<uint8_t> got;
  s = r.packet(sense, 18, &got);
  EXPECT_EQ(s & kErr, 0);
  ASSERT_EQ(got.size(), 18u);
  EXPECT_EQ(got[2] & 0x0F, 0x02);
  EXPECT_EQ(got[12], 0x3A);

  // WRITE BUFFER then READ BUFFER through the data-out and data-in phases.
  std::vector<uint8_t> block(600);
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 3);
  const uint8_t wb[12] = {0x3B, 0x05, 0x01, 0, 0, 0, 0, 0x02, 0x58, 0x00};
  s = r.packet(wb, 256, nullptr, &block);
  EXPECT_EQ(s & kErr, 0);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), drive.buffer().begin()));
  const uint8_t rb[12] = {0x3C, 0x01, 0x01, 0, 0, 0, 0, 0x02, 0x58};
  got.clear();
  s = r.packet(rb, 256, &got);
  EXPECT_EQ(got, block);
}

TEST_F(AtaTest, VanishedDriveHangsBusyThenComesBackWithItsSignature) {
  AtaChannel& ch = sys.addAtaChannel(kBase, kCtl);
  DriveConfig dc;
  dc.powerOffMs = 500;
  OpticalDrive& drive = sys.addAtaDrive(ch, 0, dc);
  FaultRule cut;
  cut.opcode = 0x00;
  cut.action = FaultAction::PowerLoss;
  drive.addFault(cut);
  r.out(6, 0xA0);
  const uint8_t tur[12] = {0x00};
  uint8_t s = r.packet(tur, 0, nullptr);  // gives up polling while BSY
  EXPECT_EQ(s & kBsy, kBsy);
  r.out(7, 0x08);
  EXPECT_EQ(r.in(7) & kBsy, kBsy);  // no answer to a reset either
  clock->advanceMs(500);
  EXPECT_EQ(r.pollStatus(kBsy, 0) & kBsy, 0);
  EXPECT_EQ(r.in(4), 0x14);
  EXPECT_EQ(r.in(5), 0xEB);
}

// --- the flash-mode register window ---

// A stand-in serial chip: answers 9Fh with a JEDEC identification and records
// what it was sent.
struct IdChip : SpiDevice {
  std::vector<uint8_t> sent;
  int selects = 0, deselects = 0, index = 0;
  bool jedec = false;
  void select() override { ++selects, index = 0, jedec = false; }
  uint8_t transfer(uint8_t out) override {
    sent.push_back(out);
    if (index++ == 0) {
      jedec = out == 0x9F;
      return 0xFF;
    }
    static const uint8_t id[3] = {0xEF, 0x40, 0x14};
    return jedec && index - 2 < 3 ? id[index - 2] : 0xFF;
  }
  void deselect() override { ++deselects; }
};

struct WindowCase {
  std::string name;
  uint8_t variant;
  uint16_t offset;
};

class FlashWindow : public AtaTest, public ::testing::WithParamInterface<WindowCase> {
 protected:
  // The host's window access for this variant (register orders as the drive expects).
  void writeByte(uint16_t a, uint8_t v) {
    a = uint16_t(a + GetParam().offset);
    if (GetParam().variant == 0x72) r.out(5, uint8_t(a >> 8)), r.out(4, uint8_t(a));
    else r.out(4, uint8_t(a)), r.out(5, uint8_t(a >> 8));
    r.out(3, v);
    r.out(7, 0x01);
    EXPECT_EQ(r.pollStatus(0xFF, GetParam().variant, 1000), GetParam().variant);
  }
  uint8_t readByte(uint16_t a) {
    a = uint16_t(a + GetParam().offset);
    if (GetParam().variant == 0x72) r.out(5, uint8_t(a >> 8)), r.out(4, uint8_t(a));
    else r.out(4, uint8_t(a)), r.out(5, uint8_t(a >> 8));
    r.out(7, 0x00);
    EXPECT_EQ(r.pollStatus(0xFF, GetParam().variant, 1000), GetParam().variant);
    return r.in(3);
  }
  void transaction(uint16_t n, uint16_t m) {
    if (GetParam().variant == 0x72) {
      r.out(1, uint8_t(n)), r.out(2, uint8_t(n >> 8)), r.out(3, 0), r.out(4, uint8_t(m)), r.out(5, uint8_t(m >> 8));
    } else {
      r.out(1, uint8_t(n >> 8)), r.out(2, uint8_t(n)), r.out(4, uint8_t(m >> 8)), r.out(5, uint8_t(m));
    }
    r.out(7, 0x04);
    EXPECT_EQ(r.pollStatus(0xFF, GetParam().variant, 1000), GetParam().variant);
  }
  bool enter() {
    r.out(6, 0xA0);
    r.out(3, 0x2A);
    r.out(7, 0x80);
    uint8_t s = r.pollStatus(kBsy, 0, 1000);
    return s == GetParam().variant;
  }
  void unlock() {
    const uint8_t cdb[12] = {0xDF, 0x00, 0x0D, 0x00, 0x00, 0x11};
    EXPECT_EQ(r.packet(cdb, 0, nullptr) & kErr, 0);
  }

  IdChip chip;
};

TEST_P(FlashWindow, EntryNeedsTheUnlockThenJedecIdThroughTheWindow) {
  AtaChannel& ch = sys.addAtaChannel(kBase, kCtl);
  sys.addAtaDrive(ch, 0, DriveConfig{}, FlashWindowConfig{GetParam().variant, &chip});
  EXPECT_FALSE(enter());
  EXPECT_EQ(r.in(7) & kErr, kErr);  // aborted: not unlocked
  unlock();
  ASSERT_TRUE(enter());
  EXPECT_TRUE(ch.inFlashMode(0));

  writeByte(0, 0x9F);
  transaction(1, 3);
  r.out(7, 0x05);  // end of transaction
  EXPECT_EQ(r.pollStatus(0xFF, GetParam().variant, 1000), GetParam().variant);
  EXPECT_EQ(readByte(1), 0xEF);
  EXPECT_EQ(readByte(2), 0x40);
  EXPECT_EQ(readByte(3), 0x14);
  EXPECT_EQ(chip.sent.size(), 4u);
  EXPECT_EQ(chip.sent[0], 0x9F);
  EXPECT_EQ(chip.selects, 1);
  EXPECT_EQ(chip.deselects, 1);
  EXPECT_EQ(ch.windowMemory(0)[GetParam().offset + 1], 0xEF);

  r.out(7, 0x81);  // leave
  EXPECT_EQ(r.pollStatus(kBsy, 0) & 0xF0, 0x50);
  EXPECT_FALSE(ch.inFlashMode(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, FlashWindow,
                         ::testing::Values(WindowCase{"Variant72", 0x72, 0x8800}, WindowCase{"Variant73", 0x73, 0}),
                         [](const auto& tc) { return tc.param.name; });

TEST_F(AtaTest, Variant71EntersButItsWindowDoesNothing) {
  IdChip chip;
  AtaChannel& ch = sys.addAtaChannel(kBase, kCtl);
  FlashWindowConfig w{0x71, &chip, false};
  sys.addAtaDrive(ch, 0, DriveConfig{}, w);
  r.out(6, 0xA0);
  r.out(3, 0x2A);
  r.out(7, 0x80);
  EXPECT_EQ(r.pollStatus(kBsy, 0), 0x71);
  r.out(7, 0x04);
  EXPECT_EQ(r.in(7), 0x71);
  EXPECT_EQ(chip.selects, 0);
}

// --- counting, cost and faults ---

TEST_F(AtaTest, EveryAccessIsCountedAndCostsTime) {
  AtaChannelConfig cfg;
  cfg.accessUs = 2.0;
  AtaChannel& ch = sys.addAtaChannel(kBase, kCtl, cfg);
  sys.addAtaDrive(ch, 0, DriveConfig{});
  const double t0 = clock->seconds();
  for (int i = 0; i < 500; ++i) r.in(7);
  r.out(6, 0xA0);
  EXPECT_EQ(ch.accesses(), 501u);
  EXPECT_EQ(ch.reads(7), 500u);
  EXPECT_EQ(ch.writes(6), 1u);
  EXPECT_NEAR(clock->seconds() - t0, 501 * 2e-6, 1e-7);
  EXPECT_EQ(sys.ports().inb(0x1234), 0xFF);  // unmapped
  EXPECT_EQ(sys.ports().unmappedAccesses(), 1u);
}

TEST_F(AtaTest, RegisterFaults) {
  AtaChannel& ch = sys.addAtaChannel(kBase, kCtl);
  sys.addAtaDrive(ch, 0, DriveConfig{});
  RegisterFault wrongSignature{5, true, 1, 1, 0x00};
  ch.addFault(wrongSignature);
  EXPECT_EQ(r.in(5), 0xEB);
  EXPECT_EQ(r.in(5), 0x00);
  EXPECT_EQ(r.in(5), 0xEB);
  RegisterFault lostSelect{6, false, 0, 1, 0};
  ch.addFault(lostSelect);
  r.out(6, 0xB0);
  EXPECT_EQ(ch.selected(), 0);
}

}  // namespace
}  // namespace tarvo::sim
