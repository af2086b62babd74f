// The flash-mode window in front of a real serial chip model: identification,
// write enable, page program and read back, one register access at a time.
#include <gtest/gtest.h>

#include <cstring>

#include "os/virtual_clock.h"
#include "sim/flash/serial_flash.h"
#include "sim/system.h"

namespace tarvo::sim {
namespace {

constexpr uint16_t kBase = 0x170, kCtl = 0x376;

class WindowOnChip : public ::testing::Test {
 protected:
  WindowOnChip() : chip(*findFlashChip("W25X80")) {
    AtaChannel& ch = sys.addAtaChannel(kBase, kCtl);
    DriveConfig dc;
    dc.flashSize = 0x100000;  // the chip's size
    dc.revision = "1.00";
    drive = &sys.addAtaDrive(ch, 1, dc, FlashWindowConfig{0x73, &chip, false});
    out(6, 0xB0);
    out(3, 0x2A);
    out(7, 0x80);
    EXPECT_EQ(waitStatus(), true);
  }
  uint8_t in(int r) { return sys.ports().inb(uint16_t(kBase + r)); }
  void out(int r, uint8_t v) { sys.ports().outb(uint16_t(kBase + r), v); }
  bool waitStatus() {
    for (int i = 0; i < 1000; ++i)
      if (in(7) == 0x73) return true;
    return false;
  }
  void put(uint16_t a, uint8_t v) {
    out(4, uint8_t(a)), out(5, uint8_t(a >> 8)), out(3, v), out(7, 0x01);
    ASSERT_TRUE(waitStatus());
  }
  uint8_t get(uint16_t a) {
    out(4, uint8_t(a)), out(5, uint8_t(a >> 8)), out(7, 0x00);
    EXPECT_TRUE(waitStatus());
    return in(3);
  }
  // Transaction (variant 73: counts high byte first) and its end.
  void run(uint16_t n, uint16_t m) {
    out(1, uint8_t(n >> 8)), out(2, uint8_t(n)), out(4, uint8_t(m >> 8)), out(5, uint8_t(m)), out(7, 0x04);
    ASSERT_TRUE(waitStatus());
    out(7, 0x05);
    ASSERT_TRUE(waitStatus());
  }

  ScopedVirtualClock clock;
  SimSystem sys;
  SerialFlash chip;
  OpticalDrive* drive = nullptr;
};

TEST_F(WindowOnChip, JedecIdThenPageProgramAndReadBack) {
  put(0, 0x9F);
  run(1, 3);
  EXPECT_EQ(get(1), 0xEF);
  EXPECT_EQ(get(2), 0x30);
  EXPECT_EQ(get(3), 0x14);

  put(0, 0x06);  // write enable
  run(1, 0);
  // A standard INQUIRY reply as the firmware carries it, revision "2.05".
  uint8_t bytes[36] = {0x05, 0x80, 0x00, '2', 0x5B};
  std::memcpy(bytes + 8, "KORVANEXDVD RW DRIVE    2.05", 28);
  put(0, 0x02), put(1, 0x00), put(2, 0x01), put(3, 0x00);
  for (int i = 0; i < 36; ++i) put(uint16_t(4 + i), bytes[i]);
  run(40, 0);
  // Poll the chip's status through the window until it is no longer busy.
  uint8_t status = 0x01;
  for (int i = 0; i < 10000 && (status & 0x01); ++i) {
    put(0, 0x05);
    run(1, 1);
    status = get(1);
  }
  EXPECT_EQ(status & 0x03, 0x00);  // ready, write enable latch cleared
  EXPECT_EQ(chip.at(0x100), 0x05);
  EXPECT_EQ(chip.at(0x123), '5');

  put(0, 0x03), put(1, 0x00), put(2, 0x01), put(3, 0x00);
  run(4, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(get(uint16_t(4 + i)), bytes[i]);

  // Leaving flash mode restarts the drive on its new firmware.
  EXPECT_EQ(drive->revision(), "1.00");
  out(7, 0x81);
  EXPECT_TRUE(drive->restarting());
  EXPECT_EQ(drive->revision(), "2.05");
  EXPECT_EQ(drive->flash()[0x100], 0x05);
}

TEST_F(WindowOnChip, ReadsOnlyLeaveTheDriveAsItWas) {
  put(0, 0x9F);
  run(1, 3);
  out(7, 0x81);
  EXPECT_FALSE(drive->restarting());
}

}  // namespace
}  // namespace tarvo::sim
