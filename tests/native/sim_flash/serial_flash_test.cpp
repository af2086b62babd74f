#include "sim/flash/serial_flash.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "os/virtual_clock.h"

namespace tarvo::sim {
namespace {

using Bytes = std::vector<uint8_t>;

class SerialFlashTest : public ::testing::Test {
 protected:
  static const FlashChip& chip(std::string_view name) {
    const FlashChip* c = findFlashChip(name);
    if (!c) ADD_FAILURE() << "no chip " << name;
    return c ? *c : flashCatalogue()[0];
  }
  static Bytes tx(SpiDevice& d, std::initializer_list<uint8_t> out, size_t receive = 0) {
    const Bytes o(out);
    return spiTransaction(d, o, receive);
  }
  static Bytes addr(uint8_t op, uint32_t a, std::initializer_list<uint8_t> data = {}) {
    Bytes b{op, uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
    for (uint8_t d : data) b.push_back(d);
    return b;
  }
  static void send(SpiDevice& d, const Bytes& b) { spiTransaction(d, b, 0); }
  void advanceUs(double us) { clock_->advance(int64_t(us * 1000)); }  // ticks are nanoseconds
  // Unprotects the whole chip the way its datasheet asks.
  void unprotect(SerialFlash& f) {
    if (f.chip().statusWrite == StatusWriteRule::NeedsWel) tx(f, {0x06});
    else tx(f, {0x50});
    tx(f, {0x01, 0x00});
    waitReady(f);
  }
  void waitReady(SerialFlash& f) {
    while (f.status() & 1) advanceUs(100);
  }
  ScopedVirtualClock clock_;
};

TEST_F(SerialFlashTest, IdentificationRepliesPerOpcode) {
  struct Case {
    const char* chip;
    Bytes out;
    Bytes reply;
  };
  const Case cases[] = {
      {"SST25LF040A/SST25VF040", {0x90, 0, 0, 0}, {0xBF, 0x44, 0xBF, 0x44}},
      {"SST25LF040A/SST25VF040", {0x90, 0, 0, 1}, {0x44, 0xBF, 0x44}},
      {"SST25LF040A/SST25VF040", {0xAB, 0, 0, 0}, {0xBF, 0x44}},
      {"SST25LF040A/SST25VF040", {0x9F}, {0xFF, 0xFF, 0xFF}},
      {"SST25VF016B", {0x9F}, {0xBF, 0x25, 0x41}},
      {"SST25VF016B", {0xAB, 0, 0, 1}, {0x41, 0xBF}},
      {"SST25VF040B", {0x90, 0, 0, 0}, {0xBF, 0x8D}},
      {"MX25L4005", {0x90, 0, 0, 0}, {0xC2, 0x12, 0xC2}},
      {"MX25L4005", {0xAB, 0, 0, 0}, {0x12, 0x12, 0x12}},
      {"MX25L4005", {0x9F}, {0xC2, 0x20, 0x13, 0xFF}},
      {"MX25L1605", {0x9F}, {0xC2, 0x20, 0x15}},
      {"W25X40", {0x90, 0, 0, 0}, {0xEF, 0x12}},
      {"W25X40", {0x9F}, {0xEF, 0x30, 0x13}},
      {"W25P16", {0x90, 0, 0, 0}, {0xEF, 0x14}},
      {"M25P16", {0x90, 0, 0, 0}, {0xFF, 0xFF}},  // no REMS on the ST part
      {"M25P16", {0xAB, 0, 0, 0}, {0x14, 0x14}},
      {"M25P16", {0x9F}, {0x20, 0x20, 0x15}},
      {"EN25P16", {0x90, 0, 0, 0}, {0x1C, 0x14}},
      {"S25FL016A", {0x9F}, {0x01, 0x02, 0x14}},
      {"PM25LV040", {0xAB, 0, 0, 0}, {0x9D, 0x7E, 0xFF}},
      {"AT25F2048", {0x15}, {0x1F, 0x63, 0xFF}},
      {"AT25F2048", {0x9F}, {0xFF, 0xFF}},
      {"generic 00/FF", {0x90, 0, 0, 0}, {0x00, 0xFF}},
  };
  for (const Case& k : cases) {
    SerialFlash f(chip(k.chip));
    EXPECT_EQ(spiTransaction(f, k.out, k.reply.size()), k.reply)
        << k.chip << " opcode " << std::hex << int(k.out[0]);
  }
}

TEST_F(SerialFlashTest, ProgramWithoutEraseGivesAndedBytes) {
  for (const char* name : {"MX25L4005", "SST25VF016B", "SST25LF040A/SST25VF040", "AT25F4096"}) {
    SCOPED_TRACE(name);
    SerialFlash f(chip(name));
    unprotect(f);
    const uint8_t old[] = {0xF0, 0x0F};
    f.fill(0x100, old);
    tx(f, {0x06});
    send(f, addr(0x02, 0x100, {0x3C}));
    waitReady(f);
    EXPECT_EQ(f.at(0x100), 0x30);
    EXPECT_EQ(f.at(0x101), 0x0F);
  }
}

TEST_F(SerialFlashTest, ProgramAndEraseWithoutWriteEnableDoNothing) {
  struct Case {
    const char* chip;
    Bytes command;
    FlashOpKind kind;
  };
  const Case cases[] = {
      {"MX25L4005", addr(0x02, 0x1000, {0x00, 0x00}), FlashOpKind::Program},
      {"MX25L4005", addr(0x20, 0x1000), FlashOpKind::SectorErase},
      {"MX25L4005", addr(0xD8, 0x10000), FlashOpKind::BlockErase},
      {"MX25L4005", {0xC7}, FlashOpKind::ChipErase},
      {"SST25VF016B", addr(0x02, 0x1000, {0x00}), FlashOpKind::Program},
      {"SST25VF016B", addr(0xAD, 0x1000, {0x00, 0x00}), FlashOpKind::Program},
      {"SST25LF040A/SST25VF040", addr(0xAF, 0x1000, {0x00}), FlashOpKind::Program},
      {"SST25LF040A/SST25VF040", {0x60}, FlashOpKind::ChipErase},
      {"M25P16", {0xC7}, FlashOpKind::ChipErase},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.chip) + " opcode " + std::to_string(k.command[0]));
    SerialFlash f(chip(k.chip));
    unprotect(f);
    f.fillAll(0x00);
    tx(f, {0x06});
    tx(f, {0x04});  // WRDI takes the latch back
    send(f, k.command);
    EXPECT_EQ(f.status() & 0x01, 0);
    EXPECT_FALSE(f.aaiActive());
    EXPECT_EQ(f.at(0x1000), 0x00);
    EXPECT_EQ(f.at(0x10000), 0x00);
    const auto log = f.log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().kind, k.kind);
    EXPECT_EQ(log.back().outcome, FlashOpOutcome::Refused);
  }
}

TEST_F(SerialFlashTest, WriteEnableLatchClearsAfterEveryWrite) {
  struct Case {
    const char* chip;
    Bytes command;
  };
  const Case cases[] = {
      {"MX25L4005", addr(0x02, 0x0, {0x12})}, {"MX25L4005", addr(0x20, 0x0)},
      {"MX25L4005", {0x60}},                   {"MX25L4005", {0x01, 0x00}},
      {"SST25VF016B", addr(0x02, 0x0, {0x12})}, {"SST25VF016B", addr(0xD8, 0x0)},
      {"SST25VF016B", {0x01, 0x00}},           {"W25X40", {0xC7}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.chip) + " opcode " + std::to_string(k.command[0]));
    SerialFlash f(chip(k.chip));
    unprotect(f);
    tx(f, {0x06});
    EXPECT_EQ(f.status() & 0x02, 0x02);
    send(f, k.command);
    waitReady(f);
    EXPECT_EQ(f.status() & 0x03, 0x00);
    EXPECT_EQ(f.log().back().outcome, FlashOpOutcome::Done);
  }
}

TEST_F(SerialFlashTest, PageProgramWrapsInsideItsPage) {
  SerialFlash f(chip("W25X40"));
  Bytes cmd = addr(0x02, 0x1F0);
  for (int i = 0; i < 32; ++i) cmd.push_back(uint8_t(i));
  tx(f, {0x06});
  send(f, cmd);
  waitReady(f);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(f.at(0x1F0 + i), i);
    EXPECT_EQ(f.at(0x100 + i), 16 + i);
  }
  EXPECT_EQ(f.at(0x200), 0xFF);
  EXPECT_EQ(f.at(0x110), 0xFF);
  // More than a page: only the last 256 bytes clocked in are kept.
  Bytes big = addr(0x02, 0x2000);
  for (int i = 0; i < 300; ++i) big.push_back(uint8_t(i < 44 ? 0x00 : 0xA5));
  tx(f, {0x06});
  send(f, big);
  waitReady(f);
  for (uint32_t a = 0x2000; a < 0x2100; ++a) ASSERT_EQ(f.at(a), 0xA5) << std::hex << a;
}

TEST_F(SerialFlashTest, SstPartsPowerUpProtectedAndRefuseUntilUnprotected) {
  for (const char* name : {"SST25VF016B", "SST25VF040B", "SST25LF040A/SST25VF040"}) {
    SCOPED_TRACE(name);
    SerialFlash f(chip(name));
    EXPECT_EQ(f.status(), f.chip().powerUpStatus);
    EXPECT_NE(f.status() & 0x0C, 0);
    f.fillAll(0x00);
    tx(f, {0x06});
    send(f, addr(0x20, 0x0));
    EXPECT_FALSE(f.busy());
    EXPECT_EQ(f.at(0), 0x00);
    tx(f, {0x06});
    send(f, {0x60});
    EXPECT_EQ(f.at(0), 0x00);
    // Unprotect, then the same erase works.
    unprotect(f);
    EXPECT_EQ(f.status() & 0x3C, 0);
    tx(f, {0x06});
    send(f, addr(0x20, 0x0));
    waitReady(f);
    EXPECT_EQ(f.at(0), 0xFF);
    // A power cycle sets the protection again.
    f.powerLoss();
    f.powerOn();
    EXPECT_EQ(f.status(), f.chip().powerUpStatus);
  }
}

TEST_F(SerialFlashTest, BlockProtectCoversOnlyItsArea) {
  // SST25VF016B with BP0 alone: the upper 64 KiB are protected, the rest is not.
  SerialFlash f(chip("SST25VF016B"));
  tx(f, {0x50});
  tx(f, {0x01, 0x04});
  EXPECT_EQ(f.status(), 0x04);
  f.fillAll(0x00);
  tx(f, {0x06});
  send(f, addr(0x20, 0x1F0000));
  EXPECT_EQ(f.log().back().outcome, FlashOpOutcome::Refused);
  tx(f, {0x06});
  send(f, addr(0x20, 0x1EF000));
  waitReady(f);
  EXPECT_EQ(f.at(0x1EF000), 0xFF);
  EXPECT_EQ(f.at(0x1F0000), 0x00);
  tx(f, {0x06});
  send(f, {0xC7});  // any protection refuses a chip erase
  EXPECT_EQ(f.log().back().outcome, FlashOpOutcome::Refused);

  // Macronix: protection bits are kept over a power cycle and WRSR needs WREN.
  SerialFlash mx(chip("MX25L4005"));
  EXPECT_EQ(mx.status(), 0x00);
  tx(mx, {0x50});
  tx(mx, {0x01, 0x1C});
  EXPECT_EQ(mx.status(), 0x00) << "EWSR is not a Macronix command";
  tx(mx, {0x06});
  tx(mx, {0x01, 0x1C});
  waitReady(mx);
  EXPECT_EQ(mx.status(), 0x1C);
  mx.powerLoss();
  mx.powerOn();
  EXPECT_EQ(mx.status(), 0x1C);
}

TEST_F(SerialFlashTest, StatusWriteRuleOfTheOlderSstParts) {
  // SST25LF040A takes WRSR only right after EWSR; WREN is not enough.
  SerialFlash f(chip("SST25LF040A/SST25VF040"));
  tx(f, {0x06});
  tx(f, {0x01, 0x00});
  EXPECT_EQ(f.status() & 0x0C, 0x0C);
  tx(f, {0x50});
  tx(f, {0x05}, 1);  // anything in between cancels EWSR
  tx(f, {0x01, 0x00});
  EXPECT_EQ(f.status() & 0x0C, 0x0C);
  tx(f, {0x50});
  tx(f, {0x01, 0x00});
  EXPECT_EQ(f.status() & 0x0C, 0x00);
}

TEST_F(SerialFlashTest, BusyForTheDatasheetTimeAndDeafMeanwhile) {
  struct Case {
    const char* chip;
    Bytes command;
    uint32_t FlashChip::*time;
  };
  const Case cases[] = {
      {"SST25VF016B", addr(0x20, 0x0), &FlashChip::sectorEraseUs},
      {"SST25VF016B", {0x60}, &FlashChip::chipEraseUs},
      {"SST25VF016B", addr(0x02, 0x0, {0x00}), &FlashChip::programUs},
      {"MX25L4005", addr(0x02, 0x0, {0x00}), &FlashChip::programUs},
      {"MX25L4005", addr(0xD8, 0x0), &FlashChip::blockEraseUs},
      {"M25P16", {0xC7}, &FlashChip::chipEraseUs},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.chip) + " opcode " + std::to_string(k.command[0]));
    SerialFlash f(chip(k.chip));
    unprotect(f);
    const uint8_t data[] = {0x77};
    f.fill(0x10, data);
    tx(f, {0x06});
    send(f, k.command);
    const double us = f.chip().*(k.time);
    advanceUs(us - 0.5);
    EXPECT_EQ(tx(f, {0x05}, 2), (Bytes{0x03, 0x03})) << "BUSY and WEL while the operation runs";
    EXPECT_EQ(spiTransaction(f, addr(0x03, 0x10), 1), Bytes{0xFF}) << "a read is ignored while busy";
    tx(f, {0x04});  // also ignored
    advanceUs(0.5);
    EXPECT_EQ(tx(f, {0x05}, 1), Bytes{0x00});
    EXPECT_EQ(f.ignoredCommands(), 2);
  }
}

TEST_F(SerialFlashTest, ReadsAndFastReadsRunAcrossTheArray) {
  SerialFlash f(chip("MX25L4005"));
  const uint8_t top[] = {1, 2}, bottom[] = {3, 4};
  f.fill(0x7FFFE, top);  // the last two bytes; the read wraps to the start
  f.fill(0, bottom);
  EXPECT_EQ(spiTransaction(f, addr(0x03, 0x7FFFE), 4), (Bytes{1, 2, 3, 4}));
  Bytes fast = addr(0x0B, 0x7FFFF);
  fast.push_back(0x00);  // dummy byte
  EXPECT_EQ(spiTransaction(f, fast, 3), (Bytes{2, 3, 4}));
}

TEST_F(SerialFlashTest, WordAaiProgramsTwoBytesPerCommand) {
  SerialFlash f(chip("SST25VF016B"));
  unprotect(f);
  tx(f, {0x06});
  send(f, addr(0xAD, 0x1000, {0x11}));  // a first command with one data byte is malformed
  EXPECT_FALSE(f.aaiActive());
  EXPECT_EQ(f.ignoredCommands(), 1);
  send(f, addr(0xAD, 0x1001, {0x11, 0x22}));  // A0 is ignored: the word starts at 1000h
  EXPECT_TRUE(f.aaiActive());
  // Everything but AAI, RDSR and WRDI is ignored while AAI runs.
  waitReady(f);
  EXPECT_EQ(spiTransaction(f, addr(0x03, 0x1000), 2), (Bytes{0xFF, 0xFF}));
  send(f, addr(0x02, 0x3000, {0x00}));
  tx(f, {0x06});
  send(f, {0xAD, 0x33});  // one data byte: malformed
  send(f, {0xAF, 0x33});  // the other family's opcode
  EXPECT_EQ(f.ignoredCommands(), 6);
  send(f, {0xAD, 0x33, 0x44});
  EXPECT_EQ(tx(f, {0x05}, 1)[0] & 0x01, 0x01);
  send(f, {0xAD, 0x55, 0x66});  // sent while busy: ignored
  waitReady(f);
  send(f, {0xAD, 0x55, 0x66});
  waitReady(f);
  EXPECT_EQ(f.status() & 0x02, 0x02) << "WEL stays set during AAI";
  tx(f, {0x04});
  EXPECT_FALSE(f.aaiActive());
  EXPECT_EQ(f.status() & 0x02, 0x00);
  EXPECT_EQ(spiTransaction(f, addr(0x03, 0x1000), 7), (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xFF}));
  EXPECT_EQ(f.at(0x3000), 0xFF);
  // After WRDI a continuation no longer programs.
  send(f, {0xAD, 0x00, 0x00});
  EXPECT_EQ(f.at(0x1006), 0xFF);
}

TEST_F(SerialFlashTest, ByteAaiOfTheOlderSstParts) {
  SerialFlash f(chip("SST25LF040A/SST25VF040"));
  unprotect(f);
  tx(f, {0x06});
  send(f, addr(0xAD, 0x200, {0x11, 0x22}));  // not this chip's AAI opcode
  EXPECT_FALSE(f.aaiActive());
  send(f, addr(0xAF, 0x200, {0x11}));
  EXPECT_TRUE(f.aaiActive());
  EXPECT_EQ(f.status() & 0x40, 0x40) << "the AAI status bit";
  waitReady(f);
  send(f, {0xAF, 0x22, 0x33});  // two data bytes: malformed
  send(f, {0xAF, 0x22});
  waitReady(f);
  send(f, {0xAF, 0x33});
  waitReady(f);
  tx(f, {0x04});
  EXPECT_EQ(f.status(), 0x00);
  EXPECT_EQ(spiTransaction(f, addr(0x03, 0x200), 4), (Bytes{0x11, 0x22, 0x33, 0xFF}));
  // 02h is a single-byte program on these parts: more data is malformed.
  tx(f, {0x06});
  send(f, addr(0x02, 0x300, {0x01, 0x02}));
  EXPECT_EQ(f.at(0x300), 0xFF);
  send(f, addr(0x02, 0x300, {0x01}));
  waitReady(f);
  EXPECT_EQ(f.at(0x300), 0x01);
}

TEST_F(SerialFlashTest, EraseOpcodesAreTheChipsOwn) {
  struct Case {
    const char* chip;
    Bytes command;
    uint32_t start, length;  // length 0: not an erase of this chip
  };
  const Case cases[] = {
      {"MX25L4005", addr(0x20, 0x12345), 0x12000, 0x1000},
      {"MX25L4005", addr(0xD8, 0x12345), 0x10000, 0x10000},
      {"MX25L1605", addr(0x20, 0x12345), 0x10000, 0x10000},  // 64 KiB sectors on the first MX25L1605
      {"M25P16", addr(0x20, 0x12345), 0, 0},
      {"M25P16", {0x60}, 0, 0},
      {"PM25LV040", addr(0xD7, 0x12345), 0x12000, 0x1000},
      {"SST25LF040A/SST25VF040", addr(0x52, 0x12345), 0x10000, 0x8000},
      {"SST25LF040A/SST25VF040", addr(0xD8, 0x12345), 0, 0},
      {"AT25F4096", addr(0x52, 0x12345), 0x10000, 0x10000},
      {"AT25F4096", {0x62}, 0, 512 * 1024},
      {"AT25F4096", {0xC7}, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.chip) + " opcode " + std::to_string(k.command[0]));
    SerialFlash f(chip(k.chip));
    unprotect(f);
    f.fillAll(0x00);
    tx(f, {0x06});
    send(f, k.command);
    waitReady(f);
    const Bytes c = f.content();
    uint32_t erased = 0, first = 0;
    for (uint32_t a = 0; a < c.size(); ++a) {
      if (c[a] == 0xFF && erased++ == 0) first = a;
    }
    EXPECT_EQ(erased, k.length);
    if (k.length) {
      EXPECT_EQ(first, k.start);
    }
    EXPECT_EQ(f.ignoredCommands(), k.length ? 0 : 1);
  }
}

TEST_F(SerialFlashTest, FaultHooksAndPowerLoss) {
  SerialFlash f(chip("MX25L4005"));
  f.fillAll(0x00);
  f.failNextErase();
  tx(f, {0x06});
  send(f, addr(0x20, 0x0));
  EXPECT_TRUE(f.busy());
  waitReady(f);
  EXPECT_EQ(f.at(0), 0x00);
  EXPECT_EQ(f.status(), 0x00);
  EXPECT_EQ(f.log().back().outcome, FlashOpOutcome::Failed);

  f.stickByte(0x10, 0x42);
  tx(f, {0x06});
  send(f, addr(0x20, 0x0));
  waitReady(f);
  EXPECT_EQ(spiTransaction(f, addr(0x03, 0x0F), 3), (Bytes{0xFF, 0x42, 0xFF}));

  tx(f, {0x06});
  send(f, addr(0x02, 0x100, {0x00}));
  f.powerLoss();
  EXPECT_EQ(tx(f, {0x05}, 1), Bytes{0xFF});
  f.powerOn();
  EXPECT_EQ(f.status(), 0x00);
  EXPECT_EQ(f.at(0x100), 0xFF);
  EXPECT_EQ(f.log().back().outcome, FlashOpOutcome::PowerLost);
}

}  // namespace
}  // namespace tarvo::sim
