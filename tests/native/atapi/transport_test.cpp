// Enumeration, sort, identification and the transport primitive.
#include <gtest/gtest.h>

#include "os/virtual_clock.h"
#include "scripted_drive.h"

namespace tarvo::test {
namespace {

using sim::SimDriveSlot;

std::unique_ptr<AtapiDevice> makeDevice(std::vector<SimDriveSlot> slots, AtapiPlatform platform = {}) {
  return std::make_unique<AtapiDevice>(std::make_unique<sim::SimScsiHost>(std::move(slots)), platform);
}

TEST(AtapiEnumeration, NoDrivesGivesAnEmptyTable) {
  ScopedVirtualClock clock;
  auto dev = makeDevice({});
  EXPECT_EQ(dev->DriveCount(), 0);
  EXPECT_EQ(dev->Drive(0), nullptr);
  EXPECT_EQ(dev->SelectedIndex(), AtapiDevice::kNoneSelected);
  EXPECT_EQ(dev->commandTimeout, 108000u);
  EXPECT_EQ(dev->InCapacity(), 65536u);
}

TEST(AtapiEnumeration, SortsByAddressKeyAndNumbersAddresslessDrives) {
  ScopedVirtualClock clock;
  ScriptedDrive d[8];
  for (int i = 0; i < 8; ++i) d[i].product = "DRIVE " + std::to_string(i);
  auto slot = [&](int i, ProbeResult probe, ScsiAddress a, std::string root, uint32_t err = 0) {
    SimDriveSlot s;
    s.root = root;
    s.target = &d[i];
    s.probe = probe;
    s.address = a;
    s.openError = err;
    return s;
  };
  auto dev = makeDevice({
      slot(0, ProbeResult::Addressed, {1, 0, 1, 0}, "D:\\"),       // key 4112
      slot(1, ProbeResult::AddressFailed, {}, "E:\\"),             // host 2
      slot(2, ProbeResult::OpenFailed, {}, "F:\\", 5),             // left out, lastError 5
      slot(3, ProbeResult::Addressed, {1, 0, 0, 1}, "G:\\"),       // key 4097
      slot(4, ProbeResult::AddressFailed, {}, "H:\\"),             // host 3
      slot(5, ProbeResult::AddressEmpty, {}, "I:\\"),              // left out
      slot(6, ProbeResult::Addressed, {1, 1, 0, 0}, "J:\\"),       // key 4352
      slot(7, ProbeResult::AddressFailed, {}, "K:\\"),             // host 4
  });
  struct Expected {
    const char* root;
    int16_t host, path, target, lun;
  };
  const Expected expected[] = {{"G:\\", 1, 0, 0, 1}, {"D:\\", 1, 0, 1, 0}, {"J:\\", 1, 1, 0, 0},
                               {"E:\\", 2, 0, 0, 0}, {"H:\\", 3, 0, 0, 0}, {"K:\\", 4, 0, 0, 0}};
  ASSERT_EQ(dev->DriveCount(), 6);
  EXPECT_EQ(dev->lastError, 5u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const DriveRecord* r = dev->Drive(i);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->root, expected[i].root);
    EXPECT_EQ(r->hostAdapter, expected[i].host);
    EXPECT_EQ(r->pathId, expected[i].path);
    EXPECT_EQ(r->target, expected[i].target);
    EXPECT_EQ(r->lun, expected[i].lun);
    EXPECT_EQ(r->viaAspi, 0);
    EXPECT_EQ(r->present, 1);
  }
  // Identification follows each record (the product names the slot it came from).
  EXPECT_STREQ(dev->Drive(0)->product, "DRIVE 3         ");
  EXPECT_STREQ(dev->Drive(3)->product, "DRIVE 1         ");
  for (int i = 6; i < 16; ++i) {
    EXPECT_FALSE(dev->IsPresent(i));
    EXPECT_EQ(dev->drives[i].root[0], 0);
  }
}

TEST(AtapiEnumeration, EqualKeysKeepTableOrderAndAtMostSixteenDrives) {
  ScopedVirtualClock clock;
  std::vector<ScriptedDrive> d(18);
  std::vector<SimDriveSlot> slots;
  for (int i = 0; i < 18; ++i) {
    d[size_t(i)].product = "P";
    d[size_t(i)].product += std::to_string(i);
    slots.push_back(slotAt(&d[size_t(i)], 0, 0, 0, 0, std::string(1, char('C' + i)) + ":\\"));
  }
  auto dev = makeDevice(slots);
  ASSERT_EQ(dev->DriveCount(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dev->Drive(i)->root[0], char('C' + i));
  EXPECT_EQ(d[16].log.size(), 0u);
  EXPECT_EQ(d[17].log.size(), 0u);
}

TEST(AtapiEnumeration, IdentityTextsAndIdString) {
  ScopedVirtualClock clock;
  ScriptedDrive d;
  d.vendor = "KORVA";
  d.product = "DVD-RW DR1000";
  d.revision = "1.02";
  auto dev = makeDevice({slotAt(&d, 1)});
  const DriveRecord* r = dev->Drive(0);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->vendor, "KORVA   ");
  EXPECT_STREQ(r->product, "DVD-RW DR1000   ");
  EXPECT_STREQ(r->revision, "1.02");
  EXPECT_STREQ(r->vendorSpecific, "VENDORSPECIFIC16");
  EXPECT_STREQ(r->idString, "KORVA   DVD-RW DR1000   ");
  EXPECT_STREQ(r->longRevision, "");
  EXPECT_EQ(dev->SelectedIndex(), AtapiDevice::kNoneSelected);
  // INQUIRY of 96 bytes: 12 00 00 00 60 00.
  const uint8_t inquiry[12] = {0x12, 0, 0, 0, 0x60, 0};
  ASSERT_FALSE(d.log.empty());
  EXPECT_EQ(0, std::memcmp(d.log.back().cdb.data(), inquiry, 12));
}

TEST(AtapiEnumeration, LongRevisionModeReadsF30E02) {
  ScopedVirtualClock clock;
  ScriptedDrive d;
  d.hook = [](const Command& c, uint8_t* data) -> std::optional<sim::ScsiReply> {
    if (c.cdb[0] != 0xF3) return std::nullopt;
    std::memcpy(data, "1.02A05xyz", 10);
    sim::ScsiReply r;
    r.transferred = 16;
    return r;
  };
  AtapiDevice dev(std::make_unique<sim::SimScsiHost>(std::vector<SimDriveSlot>{slotAt(&d, 1)}), {}, 1);
  EXPECT_STREQ(dev.Drive(0)->longRevision, "1.02A05");
  EXPECT_EQ(d.log[1].cdb[0], 0xF3);
  EXPECT_EQ(d.log[1].cdb[1], 0x0E);
  EXPECT_EQ(d.log[1].cdb[2], 0x02);
  EXPECT_EQ(d.log[1].length, 16u);
}

TEST(AtapiEnumeration, AllZeroInquiryLeavesThePresentRecordEmpty) {
  ScopedVirtualClock clock;
  ScriptedDrive d;
  d.hook = [](const Command& c, uint8_t* data) -> std::optional<sim::ScsiReply> {
    if (c.cdb[0] != 0x12) return std::nullopt;
    std::memset(data, 0, c.length);
    sim::ScsiReply r;
    r.transferred = c.length;
    return r;
  };
  auto dev = makeDevice({slotAt(&d, 1)});
  ASSERT_EQ(dev->DriveCount(), 1);
  EXPECT_STREQ(dev->Drive(0)->idString, "");
  EXPECT_STREQ(dev->Drive(0)->vendor, "");
  EXPECT_EQ(d.count(0x12), 10u);  // ten attempts, all rejected
}

TEST(AtapiEnumeration, TenIdentificationAttemptsPerDrive) {
  ScopedVirtualClock clock;
  // Each drive fails INQUIRY nine times: with attempts counted per drive every
  // drive is identified on its tenth.
  ScriptedDrive d[3];
  int fails[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    d[i].hook = [&fails, i](const Command& c, uint8_t*) -> std::optional<sim::ScsiReply> {
      if (c.cdb[0] == 0x12 && fails[i]++ < 9) return senseReply(0x02, 0x04, 0x01);
      return std::nullopt;
    };
  }
  auto dev = makeDevice({slotAt(&d[0], 1), slotAt(&d[1], 2), slotAt(&d[2], 3)});
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(dev->Drive(i)->vendor, "KORVA   ") << i;
    EXPECT_EQ(d[i].count(0x12), 10u);
  }
}

TEST(AtapiEnumeration, EndlessUnitAttentionEndsAfterTenSeconds) {
  ScopedVirtualClock clock;
  ScriptedDrive d;
  d.hook = [](const Command& c, uint8_t*) -> std::optional<sim::ScsiReply> {
    if (c.cdb[0] == 0x00) return senseReply(0x06, 0x28);
    return std::nullopt;
  };
  const double start = clock->seconds();
  auto dev = makeDevice({slotAt(&d, 1)});
  const double spent = clock->seconds() - start;
  EXPECT_GE(spent, 10.0);
  EXPECT_LT(spent, 10.1);
  EXPECT_STREQ(dev->Drive(0)->vendor, "KORVA   ");  // identified afterwards
}

TEST(AtapiEnumeration, UnitAttentionOnceThenIdentification) {
  ScopedVirtualClock clock;
  ScriptedDrive d;
  int attentions = 3;
  d.hook = [&](const Command& c, uint8_t*) -> std::optional<sim::ScsiReply> {
    if (c.cdb[0] == 0x00 && attentions-- > 0) return senseReply(0x06, 0x29);
    return std::nullopt;
  };
  auto dev = makeDevice({slotAt(&d, 1)});
  ASSERT_GE(d.log.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.log[size_t(i)].cdb[0], 0x00);
  EXPECT_EQ(d.log[4].cdb[0], 0x12);
}

TEST(AtapiSelect, OpenFailureSetsLastErrorAndMinusOne) {
  ScopedVirtualClock clock;
  ScriptedDrive d;
  auto host = std::make_unique<sim::SimScsiHost>(std::vector<SimDriveSlot>{slotAt(&d, 1)});
  sim::SimScsiHost* h = host.get();
  AtapiDevice dev(std::move(host), {});
  h->setOpenError(0, 5);
  EXPECT_FALSE(dev.SelectDrive(0));
  EXPECT_EQ(dev.lastError, 5u);
  EXPECT_EQ(dev.SelectedIndex(), -1);
  EXPECT_EQ(dev.hostAdapter, -1);
  EXPECT_EQ(dev.SelectedDrive(), nullptr);
  // A command with nothing open fails without reaching the drive, fields unchanged.
  d.log.clear();
  // The last command kept is the enumeration's good INQUIRY.
  ASSERT_EQ(dev.lastStatus(), 1);
  ASSERT_EQ(dev.lastCdb()[0], 0x12);
  EXPECT_FALSE(dev.TestUnitReady());
  EXPECT_EQ(dev.lastStatus(), 1);
  EXPECT_EQ(dev.lastCdb()[0], 0x12);
  EXPECT_EQ(dev.LastResult().category, CommandCategory::Good);
  EXPECT_TRUE(d.log.empty());
  EXPECT_FALSE(dev.SelectDrive(1));  // not present
  h->setOpenError(0, 0);
  EXPECT_TRUE(dev.SelectDrive(0));
  EXPECT_EQ(dev.hostAdapter, 1);
  EXPECT_STREQ(dev.vendor, "KORVA   ");
}

// ---- SendCommand outcomes ----

struct OutcomeCase {
  const char* name;
  std::function<sim::ScsiReply()> reply;
  bool good;
  uint8_t lastStatus, key, asc, ascq;
  CommandCategory category;
};

TEST(AtapiSendCommand, OutcomeTable) {
  const OutcomeCase cases[] = {
      {"good", [] { sim::ScsiReply r; r.transferred = 8; return r; }, true, 1, 0, 0, 0, CommandCategory::Good},
      {"sense", [] { return senseReply(0x02, 0x3A, 0x01); }, false, 2, 2, 0x3A, 1, CommandCategory::Sense},
      {"check condition without sense key", [] { return senseReply(0x00, 0x00); }, false, 0, 0, 0, 0,
       CommandCategory::Status},
      {"garbage sense key bits", [] { auto r = senseReply(0xF5, 0x20); return r; }, false, 2, 5, 0x20, 0,
       CommandCategory::Sense},
      {"no answer", [] { sim::ScsiReply r; r.transportFailed = true; return r; }, false, 0, 0, 0, 0,
       CommandCategory::Transport},
      {"busy status", [] { sim::ScsiReply r; r.status = 0x08; return r; }, false, 0, 0, 0, 0,
       CommandCategory::Status},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVirtualClock clock;
    OneDrive one;
    auto reply = c.reply;
    one.drive.hook = [reply](const Command&, uint8_t*) -> std::optional<sim::ScsiReply> { return reply(); };
    const uint8_t cdb[12] = {0x4A, 1, 0, 0, 0x10, 0, 0, 0, 8, 0};
    EXPECT_EQ(one.device->SendCommand(cdb, ScsiDirection::In, 8), c.good);
    EXPECT_EQ(one.device->lastStatus(), c.lastStatus);
    EXPECT_EQ(one.device->LastResult().category, c.category);
    EXPECT_EQ(one.device->senseKey(), c.key);
    EXPECT_EQ(one.device->asc(), c.asc);
    EXPECT_EQ(one.device->ascq(), c.ascq);
    EXPECT_EQ(one.device->transferred(), c.good ? 8u : 0u);
    EXPECT_EQ(0, std::memcmp(one.device->lastCdb(), cdb, 12));
  }
}

TEST(AtapiSendCommand, CompletionAfterTheTimeoutFails) {
  ScopedVirtualClock clock;
  OneDrive one;
  one.device->SetCommandTimeout(120);
  one.drive.costMs = 121000;
  EXPECT_FALSE(one.device->TestUnitReady());
  EXPECT_EQ(one.device->timedOut(), 1);
  EXPECT_EQ(one.device->lastStatus(), 0);
  EXPECT_EQ(one.device->LastResult().category, CommandCategory::TimedOut);
  EXPECT_NEAR(one.device->elapsed(), 121.0, 0.01);
  one.drive.costMs = 119000;
  EXPECT_TRUE(one.device->TestUnitReady());
  EXPECT_EQ(one.device->timedOut(), 0);
}

TEST(AtapiSendCommand, ShortReplyLeavesNoStaleBytesAndOversizeIsRefused) {
  ScopedVirtualClock clock;
  OneDrive one;
  std::memset(one.device->InData(), 0xEE, 256);
  one.drive.hook = [](const Command&, uint8_t* data) -> std::optional<sim::ScsiReply> {
    sim::ScsiReply r;
    data[0] = 0x11;
    r.transferred = 1;
    return r;
  };
  const uint8_t cdb[12] = {0x51, 0, 0, 0, 0, 0, 0, 1, 0, 0};
  EXPECT_TRUE(one.device->SendCommand(cdb, ScsiDirection::In, 256));
  EXPECT_EQ(one.device->transferred(), 1u);
  EXPECT_EQ(one.device->InData()[0], 0x11);
  EXPECT_EQ(one.device->InData()[1], 0x00);
  EXPECT_EQ(one.device->InData()[255], 0x00);
  one.drive.log.clear();
  EXPECT_FALSE(one.device->SendCommand(cdb, ScsiDirection::In, 65537));
  EXPECT_TRUE(one.drive.log.empty());
  EXPECT_EQ(one.device->LastResult().category, CommandCategory::NotSent);
  EXPECT_EQ(one.device->lastStatus(), 0);
  EXPECT_EQ(one.device->InBE32(65533), 0u);  // would cross the buffer end
}

TEST(AtapiSendCommand, Wow64SendsNoDataCommandsAsSixteenBytesIn) {
  struct Case {
    bool wow64;
    sim::DataDirection dir;
    uint32_t length;
  };
  for (const Case c : {Case{false, sim::DataDirection::None, 0}, Case{true, sim::DataDirection::In, 16}}) {
    ScopedVirtualClock clock;
    OneDrive one(AtapiPlatform{true, c.wow64});
    one.device->TestUnitReady();
    one.device->StopUnit();
    one.device->WriteDriveBuffer(0, 0, 0x80);
    one.device->CommitFlash(1, 0xA0);
    one.device->LegacyFinish(131072);
    ASSERT_EQ(one.drive.log.size(), 5u);
    for (const auto& cmd : one.drive.log) {
      EXPECT_EQ(cmd.direction, c.dir) << int(cmd.cdb[0]);
      EXPECT_EQ(cmd.length, c.length);
    }
    EXPECT_EQ(one.device->transferred(), c.length);
  }
}

TEST(AtapiReidentify, RefreshesTheSelectedRecord) {
  ScopedVirtualClock clock;
  OneDrive one;
  one.drive.revision = "2.00";
  EXPECT_STREQ(one.device->Drive(0)->revision, "1.00");
  EXPECT_TRUE(one.device->Reidentify());
  EXPECT_STREQ(one.device->Drive(0)->revision, "2.00");
  one.drive.hook = [](const Command&, uint8_t*) -> std::optional<sim::ScsiReply> {
    sim::ScsiReply r;
    r.transportFailed = true;
    return r;
  };
  one.drive.log.clear();
  EXPECT_FALSE(one.device->Reidentify());
  EXPECT_EQ(one.drive.count(0x12), 1000u);
}

}  // namespace
}  // namespace tarvo::test
