// The command set: every CDB byte, the data phase, and the waits.
#include <gtest/gtest.h>

#include "os/virtual_clock.h"
#include "scripted_drive.h"

namespace tarvo::test {
namespace {

using D = sim::DataDirection;

struct CdbCase {
  const char* name;
  std::function<void(AtapiDevice&)> call;
  std::array<uint8_t, 12> cdb;
  D direction;
  uint32_t length;
};

TEST(AtapiCommands, CdbTable) {
  const CdbCase cases[] = {
      {"TestUnitReady", [](AtapiDevice& d) { d.TestUnitReady(); }, {0x00}, D::None, 0},
      {"Inquiry identify", [](AtapiDevice& d) { d.Inquiry(0, 0, 0, 0x60, 0); }, {0x12, 0, 0, 0, 0x60, 0}, D::In, 96},
      {"Inquiry cmdDt evpd", [](AtapiDevice& d) { d.Inquiry(1, 1, 0x83, 0x20, 0x40); },
       {0x12, 0x03, 0x83, 0, 0x20, 0x40}, D::In, 32},
      {"LoadTray", [](AtapiDevice& d) { d.LoadTray(); }, {0x1B, 0, 0, 0, 0x03}, D::None, 0},
      {"EjectTray", [](AtapiDevice& d) { d.EjectTray(); }, {0x1B, 0, 0, 0, 0x02}, D::None, 0},
      {"StopUnit", [](AtapiDevice& d) { d.StopUnit(); }, {0x1B, 0, 0, 0, 0x00}, D::None, 0},
      {"StartStopUnit all fields", [](AtapiDevice& d) { d.StartStopUnit(1, 3, 1, 1); }, {0x1B, 1, 0, 0, 0x33}, D::None, 0},
      {"IsTrayOpen", [](AtapiDevice& d) { d.IsTrayOpen(); }, {0x4A, 0x01, 0, 0, 0x10, 0, 0, 0, 0x08, 0}, D::In, 8},
      {"BackgroundFormatStatus", [](AtapiDevice& d) { d.BackgroundFormatStatus(); }, {0x51, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0},
       D::In, 256},
      {"CloseTrackSession", [](AtapiDevice& d) { d.CloseTrackSession(0, 0, 0, 0); }, {0x5B}, D::None, 0},
      {"CloseTrackSession fields", [](AtapiDevice& d) { d.CloseTrackSession(1, 2, 0x1234, 0x80); },
       {0x5B, 1, 2, 0, 0x12, 0x34, 0, 0, 0, 0x80}, D::None, 0},
      {"ReadDriveBuffer", [](AtapiDevice& d) { d.ReadDriveBuffer(0x0FF000, 4096); },
       {0x3C, 0x01, 0x01, 0x0F, 0xF0, 0x00, 0x00, 0x10, 0x00}, D::In, 4096},
      {"WriteDriveBuffer data", [](AtapiDevice& d) { d.WriteDriveBuffer(0x001000, 4096, 0x00); },
       {0x3B, 0x05, 0x01, 0x00, 0x10, 0x00, 0x00, 0x10, 0x00, 0x00}, D::Out, 4096},
      {"WriteDriveBuffer last profile piece", [](AtapiDevice& d) { d.WriteDriveBuffer(0, 1286, 0x7F); },
       {0x3B, 0x05, 0x01, 0, 0, 0, 0x00, 0x05, 0x06, 0x7F}, D::Out, 1286},
      {"WriteDriveBuffer commit", [](AtapiDevice& d) { d.WriteDriveBuffer(0, 0, 0x80); },
       {0x3B, 0x05, 0x01, 0, 0, 0, 0, 0, 0, 0x80}, D::None, 0},
      {"WriteDriveBuffer whole commit", [](AtapiDevice& d) { d.WriteDriveBuffer(0, 0, 0xA0); },
       {0x3B, 0x05, 0x01, 0, 0, 0, 0, 0, 0, 0xA0}, D::None, 0},
      {"CommitFlash bank 1", [](AtapiDevice& d) { d.CommitFlash(1, 0x80); },
       {0x3B, 0x05, 0x01, 0, 0, 0, 0, 0, 0, 0x80, 0x01}, D::None, 0},
      {"CommitFlash no bank", [](AtapiDevice& d) { d.CommitFlash(-1, 0xA0); },
       {0x3B, 0x05, 0x01, 0, 0, 0, 0, 0, 0, 0xA0, 0x00}, D::None, 0},
      {"ReadLongRevision", [](AtapiDevice& d) { d.ReadLongRevision(); }, {0xF3, 0x0E, 0x02}, D::In, 16},
      {"LegacyBegin", [](AtapiDevice& d) { d.LegacyBegin(); }, {0xF2, 0x01}, D::None, 0},
      {"LegacyWriteBlock", [](AtapiDevice& d) { d.LegacyWriteBlock(0x1F000, 4096); },
       {0xF2, 0x03, 0x00, 0x01, 0xF0, 0x00, 0, 0, 0x10, 0x02}, D::Out, 4098},
      {"LegacyFinish", [](AtapiDevice& d) { d.LegacyFinish(131072); },
       {0xF2, 0x04, 0, 0, 0, 0, 0x00, 0x02, 0x00, 0x00, 0, 0x01}, D::None, 0},
      {"ReadFlashLayout", [](AtapiDevice& d) { d.ReadFlashLayout(); }, {0xDF, 0x11, 0x01}, D::In, 128},
      {"ReadFlashBlock", [](AtapiDevice& d) { d.ReadFlashBlock(1, 0xFF80); },
       {0xDF, 0x83, 0x00, 0x00, 0xFF, 0x00, 0x01, 0xFF, 0x80}, D::In, 128},
      {"ReadChallenge", [](AtapiDevice& d) { d.ReadChallenge(0, 0); }, {0xDF, 0x89}, D::In, 128},
      {"ReadChallenge fields", [](AtapiDevice& d) { d.ReadChallenge(3, 4); }, {0xDF, 0x89, 0, 0, 0, 0, 0, 3, 4}, D::In, 128},
      {"ReadPage", [](AtapiDevice& d) { d.ReadPage(); }, {0xDF, 0x00, 0x0A, 0x00}, D::In, 128},
      {"WritePage", [](AtapiDevice& d) { d.WritePage(); }, {0xDF, 0x00, 0x0A, 0x01}, D::Out, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVirtualClock clock;
    OneDrive one;
    c.call(*one.device);
    ASSERT_EQ(one.drive.log.size(), 1u);
    EXPECT_EQ(one.drive.log[0].cdb, c.cdb);
    EXPECT_EQ(one.drive.log[0].direction, c.direction);
    EXPECT_EQ(one.drive.log[0].length, c.length);
  }
}

TEST(AtapiCommands, LegacyWriteBlockAppendsTheByteSumLowByteFirst) {
  struct Case {
    uint8_t fill;
    uint32_t length;
    uint8_t low, high;
  };
  for (const Case c : {Case{0xFF, 4096, 0x00, 0xF0}, Case{0x01, 4096, 0x00, 0x10}, Case{0xFF, 300, 0xD4, 0x2A},
                       Case{0x00, 4096, 0x00, 0x00}}) {
    ScopedVirtualClock clock;
    OneDrive one;
    std::memset(one.device->OutData(), c.fill, c.length);
    EXPECT_TRUE(one.device->LegacyWriteBlock(0, c.length));
    const Command& cmd = one.drive.log.at(0);
    ASSERT_EQ(cmd.out.size(), c.length + 2);
    EXPECT_EQ(cmd.out[c.length], c.low);
    EXPECT_EQ(cmd.out[c.length + 1], c.high);
  }
}

TEST(AtapiCommands, TrayAndFormatStatusOnFailureAndSuccess) {
  ScopedVirtualClock clock;
  OneDrive one;
  uint8_t byte5 = 0x01, byte7 = 0x02;
  bool fail = false;
  one.drive.hook = [&](const Command& c, uint8_t* data) -> std::optional<sim::ScsiReply> {
    if (fail) return senseReply(0x05, 0x20);
    sim::ScsiReply r;
    r.transferred = c.length;
    if (c.cdb[0] == 0x4A) data[5] = byte5;
    if (c.cdb[0] == 0x51) data[7] = byte7;
    return r;
  };
  EXPECT_TRUE(one.device->IsTrayOpen());
  byte5 = 0x02;
  EXPECT_FALSE(one.device->IsTrayOpen());
  EXPECT_EQ(one.device->BackgroundFormatStatus(), 2);
  byte7 = 0xFF;
  EXPECT_EQ(one.device->BackgroundFormatStatus(), 3);
  fail = true;
  byte5 = 0x01;
  EXPECT_FALSE(one.device->IsTrayOpen());
  EXPECT_EQ(one.device->BackgroundFormatStatus(), 4);
}

TEST(AtapiCommands, ReadFlashIdRules) {
  struct Case {
    const char* name;
    const char* vendor;
    uint16_t format;
    std::array<uint8_t, 4> extendedId;
    std::array<uint8_t, 4> fallbackId;  // zero: an all-zero DF 11 00 reply
    bool fallbackFails;
    bool ok;
    std::array<uint8_t, 4> id;
    size_t commands;
  };
  const Case cases[] = {
      {"KORVANEX qualifies", "KORVANEX", 5, {0xBF, 0x44, 0, 0x07}, {1, 2, 3, 4}, false, true, {0xBF, 0x44, 0, 0x07}, 1},
      {"other vendor", "KORVANEZ", 5, {0xBF, 0x44, 0, 0x07}, {0xDA, 0xB5, 0, 1}, false, true, {0xDA, 0xB5, 0, 1}, 2},
      {"format below 5", "KORVANEX", 4, {0xBF, 0x44, 0, 0x07}, {0xDA, 0xB5, 0, 1}, false, true, {0xDA, 0xB5, 0, 1}, 2},
      {"FFFF id", "KORVANEX", 9, {0xFF, 0xFF, 0, 0x07}, {0xDA, 0xB5, 0, 1}, false, true, {0xDA, 0xB5, 0, 1}, 2},
      {"all-zero fallback", "NONENONE", 0, {}, {0, 0, 0, 0}, false, false, {}, 2},
      {"fallback rejected", "NONENONE", 0, {}, {1, 1, 1, 1}, true, false, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVirtualClock clock;
    OneDrive one;
    one.drive.hook = [&c](const Command& cmd, uint8_t* data) -> std::optional<sim::ScsiReply> {
      sim::ScsiReply r;
      r.transferred = cmd.length;
      if (cmd.cdb[0] == 0x12) {
        std::memset(data, 0x20, cmd.length);
        std::memcpy(data + 96, c.vendor, 8);
        data[104] = uint8_t(c.format >> 8);
        data[105] = uint8_t(c.format);
        std::memcpy(data + 106, c.extendedId.data(), 4);
        return r;
      }
      if (c.fallbackFails) return senseReply(0x05, 0x20);
      std::memset(data, 0, cmd.length);
      std::memcpy(data, c.fallbackId.data(), 4);
      return r;
    };
    EXPECT_EQ(one.device->ReadFlashId(), c.ok);
    ASSERT_EQ(one.drive.log.size(), c.commands);
    const std::array<uint8_t, 12> inquiry{0x12, 0, 0, 0, 0x6E, 0x40};
    EXPECT_EQ(one.drive.log[0].cdb, inquiry);
    EXPECT_EQ(one.drive.log[0].length, 110u);
    if (c.commands == 2) {
      const std::array<uint8_t, 12> df{0xDF, 0x11, 0x00};
      EXPECT_EQ(one.drive.log[1].cdb, df);
      EXPECT_EQ(one.drive.log[1].length, 128u);
    }
    if (c.ok) {
      EXPECT_EQ(0, std::memcmp(one.device->InData(), c.id.data(), 4));
    }
  }
}

TEST(AtapiWaits, WaitReadyTimesOutAfterSixtySecondsPollingEvery300ms) {
  struct Case {
    uint8_t key, asc;
  };
  for (const Case c : {Case{0x02, 0x04}, Case{0x06, 0x28}}) {
    ScopedVirtualClock clock;
    OneDrive one;
    one.drive.hook = [c](const Command&, uint8_t*) -> std::optional<sim::ScsiReply> { return senseReply(c.key, c.asc, 1); };
    const double start = clock->seconds();
    EXPECT_FALSE(one.device->WaitReady(60));
    const double spent = clock->seconds() - start;
    EXPECT_GE(spent, 60.0);
    EXPECT_LT(spent, 60.4);
    const auto& log = one.drive.log;
    ASSERT_GT(log.size(), 150u);
    // Consecutive polls lie 300 ms apart (plus the 1 ms the command costs).
    for (size_t i = 1; i + 1 < log.size(); ++i) EXPECT_NEAR(log[i].at - log[i - 1].at, 0.301, 1e-6);
    // The last two TEST UNIT READY follow each other: the closing one has no pause.
    EXPECT_NEAR(log.back().at - log[log.size() - 2].at, 0.001, 1e-6);
  }
}

TEST(AtapiWaits, WaitReadyEndsOnReadyOrOtherSense) {
  struct Case {
    const char* name;
    int notReady;            // polls that answer 02/04 first
    sim::ScsiReply finalReply;
    bool noMedium;
  };
  const Case cases[] = {
      {"ready at once", 0, sim::ScsiReply{}, false},
      {"becomes ready", 5, sim::ScsiReply{}, false},
      {"no disc", 2, senseReply(0x02, 0x3A, 0x01), true},
      {"gone", 1, [] { sim::ScsiReply r; r.transportFailed = true; return r; }(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVirtualClock clock;
    OneDrive one;
    int left = c.notReady;
    one.drive.hook = [&](const Command&, uint8_t*) -> std::optional<sim::ScsiReply> {
      if (left-- > 0) return senseReply(0x02, 0x04, 1);
      return c.finalReply;
    };
    EXPECT_TRUE(one.device->WaitReady(60));
    EXPECT_EQ(one.drive.log.size(), size_t(c.notReady + 2));
    left = c.notReady;
    one.drive.log.clear();
    EXPECT_EQ(one.device->NoMedium(), c.noMedium);
  }
}

TEST(AtapiWaits, WaitReadyWithoutLimitKeepsPolling) {
  ScopedVirtualClock clock;
  OneDrive one;
  int left = 1000;  // 300 s of becoming ready
  one.drive.hook = [&](const Command&, uint8_t*) -> std::optional<sim::ScsiReply> {
    if (left-- > 0) return senseReply(0x02, 0x04, 1);
    return std::nullopt;
  };
  EXPECT_TRUE(one.device->WaitReady(0));
  EXPECT_EQ(one.drive.log.size(), 1002u);
}

TEST(AtapiWaits, WaitWhileUnitAttentionIsBounded) {
  ScopedVirtualClock clock;
  OneDrive one;
  int attentions = 4;
  one.drive.hook = [&](const Command&, uint8_t*) -> std::optional<sim::ScsiReply> {
    if (attentions-- > 0) return senseReply(0x06, 0x28);
    return senseReply(0x02, 0x3A);
  };
  one.device->WaitWhileUnitAttention();
  EXPECT_EQ(one.drive.log.size(), 5u);
  one.drive.log.clear();
  attentions = 1 << 30;
  const double start = clock->seconds();
  one.device->WaitWhileUnitAttention();
  EXPECT_NEAR(clock->seconds() - start, 10.0, 0.002);
}

}  // namespace
}  // namespace tarvo::test
