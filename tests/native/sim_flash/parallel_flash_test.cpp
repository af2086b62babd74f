#include "sim/flash/parallel_flash.h"

#include <gtest/gtest.h>

#include <vector>

#include "os/virtual_clock.h"

namespace tarvo::sim {
namespace {

class ParallelFlashTest : public ::testing::Test {
 protected:
  ParallelFlash make(std::string_view name) {
    const FlashChip* c = findFlashChip(name);
    EXPECT_NE(c, nullptr) << name;
    return ParallelFlash(*c);
  }
  static void cmd(ParallelFlash& f, uint8_t value) {
    f.write(f.chip().unlock1, 0xAA);
    f.write(f.chip().unlock2, 0x55);
    f.write(f.chip().unlock1, value);
  }
  static void eraseCmd(ParallelFlash& f, uint32_t address, uint8_t value) {
    cmd(f, 0x80);
    f.write(f.chip().unlock1, 0xAA);
    f.write(f.chip().unlock2, 0x55);
    f.write(address, value);
  }
  static void program(ParallelFlash& f, uint32_t address, uint8_t value) {
    cmd(f, 0xA0);
    f.write(address, value);
  }
  void advanceUs(double us) { clock_->advance(int64_t(us * 1000)); }  // ticks are nanoseconds

  ScopedVirtualClock clock_;
};

TEST_F(ParallelFlashTest, IdentificationEntryAndExitPerFamily) {
  struct Case {
    const char* chip;
    bool sixByteEntry;
    bool oneCycleExit;
  };
  for (const Case& k : {Case{"SST39SF040", false, true}, Case{"SST39VF020", false, false},
                        Case{"AM29LV008BB", false, true}, Case{"MX29LV040", false, false},
                        Case{"W29C040", false, false}, Case{"W29C040", true, false},
                        Case{"W29C020", true, false}}) {
    SCOPED_TRACE(k.chip);
    ParallelFlash f = make(k.chip);
    f.fillAll(0x5A);
    if (k.sixByteEntry) eraseCmd(f, f.chip().unlock1, 0x60);
    else cmd(f, 0x90);
    EXPECT_EQ(f.read(0), f.chip().maker);
    EXPECT_EQ(f.read(1), f.chip().device);
    if (k.oneCycleExit) f.write(0, 0xF0);
    else cmd(f, 0xF0);
    EXPECT_EQ(f.read(0), 0x5A);
    EXPECT_EQ(f.read(1), 0x5A);
  }
}

TEST_F(ParallelFlashTest, CommandsNeedTheChipsOwnUnlockAddresses) {
  // The SST39 parts decode A14..A0: 555h/2AAh is not their unlock address.
  ParallelFlash sst = make("SST39SF040");
  sst.write(0x555, 0xAA);
  sst.write(0x2AA, 0x55);
  sst.write(0x555, 0x90);
  EXPECT_EQ(sst.read(0), 0xFF);
  EXPECT_FALSE(sst.inIdMode());
  // The AMD-style parts decode only A10..A0, so 5555h reads as 555h for them.
  ParallelFlash amd = make("AM29LV008BB");
  amd.write(0x5555, 0xAA);
  amd.write(0x2AAA, 0x55);
  amd.write(0x5555, 0x90);
  EXPECT_EQ(amd.read(0), 0x01);
}

TEST_F(ParallelFlashTest, ProgramCanOnlyClearBitsAndTakesTheDatasheetTime) {
  ParallelFlash f = make("SST39SF040");
  const uint8_t old[] = {0xF0};
  f.fill(0x1234, old);
  program(f, 0x1234, 0x3C);
  // Data polling while busy: DQ7 is the complement of the programmed bit 7, DQ6 toggles.
  const uint8_t s1 = f.read(0x1234), s2 = f.read(0x1234);
  EXPECT_EQ(s1 & 0x80, 0x80);
  EXPECT_NE(s1 & 0x40, s2 & 0x40);
  advanceUs(f.chip().programUs - 0.001);
  EXPECT_TRUE(f.busy());
  advanceUs(0.001);
  EXPECT_FALSE(f.busy());
  EXPECT_EQ(f.read(0x1234), 0x30);
  // A write while busy is ignored: the next program needs its own command.
  program(f, 0x10, 0x00);
  f.write(0x11, 0x00);
  advanceUs(f.chip().programUs);
  EXPECT_EQ(f.read(0x10), 0x00);
  EXPECT_EQ(f.read(0x11), 0xFF);
  const auto log = f.log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, FlashOpKind::Program);
  EXPECT_EQ(log[0].address, 0x1234u);
  EXPECT_EQ(log[0].outcome, FlashOpOutcome::Done);
}

TEST_F(ParallelFlashTest, EraseSetsItsUnitToFFAndNothingElse) {
  struct Case {
    const char* chip;
    uint8_t op;
    uint32_t address;
    uint32_t start, length;
    FlashOpKind kind;
  };
  const Case cases[] = {
      {"SST39SF040", 0x30, 0x12345, 0x12000, 0x1000, FlashOpKind::SectorErase},
      {"SST39VF080", 0x50, 0x23456, 0x20000, 0x10000, FlashOpKind::BlockErase},
      {"AM29LV008BB", 0x30, 0x05000, 0x04000, 0x2000, FlashOpKind::SectorErase},   // second 8 KiB boot sector
      {"AM29LV008BB", 0x30, 0x95000, 0x90000, 0x10000, FlashOpKind::SectorErase},  // a 64 KiB sector
      {"AM29LV008BT", 0x30, 0xFD000, 0xFC000, 0x4000, FlashOpKind::SectorErase},   // top 16 KiB boot sector
      {"MX29LV040", 0x10, 0x5555, 0, 512 * 1024, FlashOpKind::ChipErase},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.chip);
    ParallelFlash f = make(k.chip);
    f.fillAll(0x00);
    eraseCmd(f, k.op == 0x10 ? f.chip().unlock1 : k.address, k.op);
    EXPECT_EQ(f.read(k.start) & 0x80, 0x00) << "DQ7 reads 0 during an erase";
    const uint32_t us = k.kind == FlashOpKind::ChipErase    ? f.chip().chipEraseUs
                        : k.kind == FlashOpKind::BlockErase ? f.chip().blockEraseUs
                                                            : f.chip().sectorEraseUs;
    advanceUs(us - 1);
    EXPECT_TRUE(f.busy());
    advanceUs(1);
    const std::vector<uint8_t> c = f.content();
    for (uint32_t a = 0; a < c.size(); ++a) {
      const bool inside = a >= k.start && a < k.start + k.length;
      if (c[a] != (inside ? 0xFF : 0x00)) {
        ADD_FAILURE() << "byte " << std::hex << a << " is " << int(c[a]);
        break;
      }
    }
    const auto log = f.log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, k.kind);
    EXPECT_EQ(log[0].address, k.start);
    EXPECT_EQ(log[0].length, k.length);
  }
}

TEST_F(ParallelFlashTest, PageWriteReplacesTheWholePage) {
  ParallelFlash f = make("W29C040");
  f.fillAll(0x00);
  cmd(f, 0xA0);
  f.write(0x1105, 0x11);
  f.write(0x1107, 0x22);
  f.write(0x1207, 0x33);  // another page: not taken
  f.write(0x11FF, 0x44);
  EXPECT_TRUE(f.busy());  // still loading
  advanceUs(f.chip().byteLoadWindowUs + f.chip().programUs - 1);
  EXPECT_TRUE(f.busy());
  advanceUs(1);
  EXPECT_FALSE(f.busy());
  const std::vector<uint8_t> c = f.content();
  for (uint32_t a = 0x1100; a < 0x1200; ++a) {
    const uint8_t want = a == 0x1105 ? 0x11 : a == 0x1107 ? 0x22 : a == 0x11FF ? 0x44 : 0xFF;
    ASSERT_EQ(c[a], want) << std::hex << a;
  }
  EXPECT_EQ(c[0x10FF], 0x00);
  EXPECT_EQ(c[0x1200], 0x00);
  EXPECT_EQ(c[0x1207], 0x00);
  // Without the protection sequence a write changes nothing.
  f.write(0x2000, 0x12);
  advanceUs(20000);
  EXPECT_EQ(f.read(0x2000), 0x00);
  const auto log = f.log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, FlashOpKind::PageWrite);
  EXPECT_EQ(log[0].address, 0x1100u);
}

TEST_F(ParallelFlashTest, FaultHooks) {
  ParallelFlash f = make("SST39VF040");
  f.failNextProgram();
  program(f, 0x100, 0x00);
  advanceUs(f.chip().programUs);
  EXPECT_EQ(f.read(0x100), 0xFF);
  program(f, 0x100, 0x00);  // only the next one fails
  advanceUs(f.chip().programUs);
  EXPECT_EQ(f.read(0x100), 0x00);

  f.stickByte(0x200, 0x5A);
  eraseCmd(f, 0x200, 0x30);
  advanceUs(f.chip().sectorEraseUs);
  EXPECT_EQ(f.read(0x200), 0x5A);
  EXPECT_EQ(f.read(0x201), 0xFF);

  // Power goes in the middle of a chip erase: the content stays as it was.
  f.fillAll(0x00);
  eraseCmd(f, f.chip().unlock1, 0x10);
  advanceUs(f.chip().chipEraseUs / 2);
  f.powerLoss();
  EXPECT_EQ(f.read(0), 0xFF) << "no power, nothing drives the bus";
  f.powerOn();
  EXPECT_FALSE(f.busy());
  EXPECT_EQ(f.read(0), 0x00);
  const auto log = f.log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].outcome, FlashOpOutcome::Failed);
  EXPECT_EQ(log[1].outcome, FlashOpOutcome::Done);
  EXPECT_EQ(log[3].outcome, FlashOpOutcome::PowerLost);
}

}  // namespace
}  // namespace tarvo::sim
