// AtapiDevice through the Linux SG_IO host against QEMU's IDE/ATAPI CD-ROMs: a
// real device that nobody here wrote. The machine: a hard disk, an empty
// CD-ROM and a CD-ROM with a disc (guest_machine.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atapi/atapi_device.h"
#include "atapi/linux/sg_host.h"
#include "guest_machine.h"
#include "recording_host.h"
#include "release/release_data.h"

namespace tarvo::qemu {
namespace {

std::string trimmed(const char* text) {
  std::string s(text);
  while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.pop_back();
  return s;
}

bool at(const DriveRecord& r, const GuestAddress& a) {
  return r.hostAdapter == a.host && r.pathId == a.channel && r.target == a.target && r.lun == a.lun;
}

// One AtapiDevice for the suite: each construction scans and identifies both
// drives, which costs a noticeable part of a boot under software emulation.
// Every check leaves the trays closed as it found them.
class GuestDrives : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto host = std::make_unique<RecordingHost>(std::make_unique<SgScsiHost>());
    recorder = host.get();
    device = new AtapiDevice(std::move(host), AtapiPlatform{});
    for (int i = 0; i < device->DriveCount(); ++i) {
      if (at(*device->Drive(i), kEmptyCdrom)) emptyIndex = int16_t(i);
      if (at(*device->Drive(i), kDiscCdrom)) discIndex = int16_t(i);
    }
  }
  static void TearDownTestSuite() {
    delete device;
    device = nullptr;
  }
  void SetUp() override {
    ASSERT_GE(emptyIndex, 0) << "the empty CD-ROM is not listed";
    ASSERT_GE(discIndex, 0) << "the CD-ROM with a disc is not listed";
    device->transferSize = 0;
  }

  // Opens the drive, lets the power-on or media-change unit attention pass and
  // clears the log, so a check sees only its own commands.
  void select(int16_t index) {
    ASSERT_TRUE(device->SelectDrive(index));
    device->WaitWhileUnitAttention();
    recorder->log.clear();
  }

  static inline RecordingHost* recorder = nullptr;
  static inline AtapiDevice* device = nullptr;
  static inline int16_t emptyIndex = -1, discIndex = -1;
};

TEST_F(GuestDrives, EnumerationListsBothCdromsSortedByAddressAndNotTheHardDisk) {
  // The kernel's own order is the reverse (see /init): the scan reports the
  // secondary master first, the table must not.
  auto probes = SgScsiHost().scan(AtapiDevice::kMaxDrives);
  ASSERT_EQ(probes.size(), size_t(kCdroms));
  EXPECT_EQ(probes[0].address.hostAdapter, kDiscCdrom.host) << "precondition: /dev/sr0 is the secondary master";

  ASSERT_EQ(device->DriveCount(), kCdroms);
  EXPECT_TRUE(at(*device->Drive(0), kEmptyCdrom));
  EXPECT_TRUE(at(*device->Drive(1), kDiscCdrom));
  EXPECT_LT(driveAddressKey(*device->Drive(0)), driveAddressKey(*device->Drive(1)));
  for (int i = 0; i < device->DriveCount(); ++i) {
    const DriveRecord& r = *device->Drive(i);
    EXPECT_EQ(r.present, 1);
    EXPECT_FALSE(at(r, kHardDisk));
    EXPECT_STREQ(r.root, "") << "no drive roots on Linux";
  }
  EXPECT_FALSE(device->IsPresent(kCdroms));
}

TEST_F(GuestDrives, IdentificationReadsQemuTextsOfBothDrives) {
  for (int16_t index : {emptyIndex, discIndex}) {
    const DriveRecord& r = *device->Drive(index);
    SCOPED_TRACE(index);
    EXPECT_EQ(trimmed(r.vendor), "QEMU");
    EXPECT_EQ(trimmed(r.product), "QEMU DVD-ROM");
    EXPECT_EQ(trimmed(r.revision), "2.5+");
    EXPECT_EQ(std::string(r.idString, 24), "QEMU    QEMU DVD-ROM    ");
  }
}

TEST_F(GuestDrives, TestUnitReadyReportsNoMediumOnlyWithoutADisc) {
  select(emptyIndex);
  EXPECT_FALSE(device->TestUnitReady());
  EXPECT_EQ(device->lastStatus(), 0x02);
  EXPECT_TRUE(device->SenseIs(0x02, 0x3A)) << int(device->senseKey()) << "/" << int(device->asc());
  EXPECT_TRUE(device->NoMedium());

  select(discIndex);
  EXPECT_TRUE(device->TestUnitReady());
  EXPECT_EQ(device->senseKey(), 0);
  EXPECT_FALSE(device->NoMedium());
}

TEST_F(GuestDrives, EjectAndLoadMoveTheTrayAsGetEventStatusReportsIt) {
  for (int16_t index : {emptyIndex, discIndex}) {
    SCOPED_TRACE(index == discIndex ? "with disc" : "without disc");
    select(index);
    EXPECT_FALSE(device->IsTrayOpen());
    ASSERT_TRUE(device->EjectTray()) << int(device->senseKey()) << "/" << int(device->asc());
    EXPECT_TRUE(device->IsTrayOpen());
    EXPECT_FALSE(device->TestUnitReady());
    EXPECT_TRUE(device->SenseIs(0x02, 0x3A)) << "QEMU says 3A/00 whether the tray is open or not";

    ASSERT_TRUE(device->LoadTray());
    EXPECT_FALSE(device->IsTrayOpen());
    device->WaitWhileUnitAttention();
    EXPECT_EQ(device->TestUnitReady(), index == discIndex);
  }
}

TEST_F(GuestDrives, EjectOfALockedTrayIsRefusedWithTheDrivesSense) {
  select(discIndex);
  const uint8_t prevent[12] = {0x1E, 0, 0, 0, 0x01};
  const uint8_t allow[12] = {0x1E, 0, 0, 0, 0x00};
  ASSERT_TRUE(device->SendCommand(prevent, ScsiDirection::None, 0));
  EXPECT_FALSE(device->EjectTray());
  EXPECT_EQ(device->lastStatus(), 0x02);
  EXPECT_TRUE(device->SenseIs(0x02, 0x53)) << int(device->senseKey()) << "/" << int(device->asc());
  EXPECT_FALSE(device->IsTrayOpen());
  ASSERT_TRUE(device->SendCommand(allow, ScsiDirection::None, 0));
  EXPECT_TRUE(device->TestUnitReady()) << "the disc stayed in";
}

TEST_F(GuestDrives, BackgroundFormatStatusOfADiscAndOfAnEmptyDrive) {
  select(discIndex);
  EXPECT_EQ(device->BackgroundFormatStatus(), 0) << "a pressed disc: no background format";
  ASSERT_FALSE(recorder->log.empty());
  EXPECT_EQ(recorder->log.back().cdb[0], 0x51);

  select(emptyIndex);
  EXPECT_EQ(device->BackgroundFormatStatus(), 4) << "READ DISC INFORMATION fails without a disc";
  EXPECT_TRUE(device->SenseIs(0x02, 0x3A));
}

// QEMU's drive refuses WRITE BUFFER (05/20/00, invalid command operation code).
TEST_F(GuestDrives, WriteAndCompareGivesUpAfterThreeRefusedWritesAndSendsNothingElse) {
  select(discIndex);
  device->transferSize = 0x8000;
  std::vector<uint8_t> image(0x10000, 0x5A);
  EXPECT_FALSE(device->WriteAndCompare(image.data(), uint32_t(image.size())));

  ASSERT_EQ(recorder->log.size(), 3u);
  for (const SentCommand& sent : recorder->log) {
    EXPECT_EQ(sent.cdb[0], 0x3B) << "only WRITE BUFFER";
    EXPECT_EQ(sent.cdb[3] | sent.cdb[4] | sent.cdb[5], 0) << "each attempt starts at piece 0";
    EXPECT_EQ(sent.outcome, ScsiOutcome::Status);
    EXPECT_EQ(sent.senseKey, 0x05);
    EXPECT_EQ(sent.asc, 0x20);
    EXPECT_EQ(sent.ascq, 0x00);
  }
  EXPECT_TRUE(device->SenseIs(0x05, 0x20));
}

TEST_F(GuestDrives, PlaceholderBuildRefusesEveryFlashEntryBeforeSendingACommand) {
  if (!release::isPlaceholder()) GTEST_SKIP() << "this build carries the maker's release data";
  std::vector<uint8_t> image(0x20000, 0xFF);
  const uint8_t* data = image.data();
  const uint32_t size = uint32_t(image.size());
  struct Entry {
    const char* name;
    bool (*run)(AtapiDevice&, const uint8_t*, uint32_t);
  };
  const Entry entries[] = {
      {"ProfileFlash, whole", [](AtapiDevice& d, const uint8_t* p, uint32_t n) { return d.ProfileFlash(p, n, true); }},
      {"ProfileFlash", [](AtapiDevice& d, const uint8_t* p, uint32_t n) { return d.ProfileFlash(p, n, false); }},
      {"FlashBanks", [](AtapiDevice& d, const uint8_t* p, uint32_t n) { return d.FlashBanks(p, n, 0x8000, true); }},
      {"PostFlashHandshake", [](AtapiDevice& d, const uint8_t*, uint32_t) { return d.PostFlashHandshake(); }},
  };
  select(discIndex);
  device->transferSize = 0x8000;
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    recorder->log.clear();
    EXPECT_FALSE(e.run(*device, data, size));
    EXPECT_TRUE(recorder->log.empty()) << recorder->log.size() << " commands reached the drive, the first "
                                       << std::hex << int(recorder->log.empty() ? 0 : recorder->log[0].cdb[0]);
    EXPECT_FALSE(device->FlashRefusal().empty());
  }
}

}  // namespace
}  // namespace tarvo::qemu
