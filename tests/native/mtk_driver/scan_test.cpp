// Finding drives through the driver model: the eight positions, what is
// listed, the records, the selection with its partner flag, and the timing
// of the identification polls.
#include <gtest/gtest.h>

#include <cstring>

#include "common/bytes.h"
#include "mtk_fixture.h"
#include "sim/flash/flash_catalogue.h"
#include "sim/flash/parallel_flash.h"

namespace tarvo::testing {
namespace {

// The identity a test drive at a slot gets.
std::string productOf(int slot) {
  std::string p = "DRIVE AT SLOT ";
  p += char('0' + slot);
  return p;
}
std::string revisionOf(int slot) {
  std::string r = "R";
  r += char('0' + slot);
  r.append("00");
  return r;
}

struct ScanCase {
  std::string name;
  std::vector<int> drives;  // slots with an ATAPI drive
  std::vector<int> disks;   // slots with an ATA disk
  uint8_t emptyValue;
  std::vector<int> listed;
};

class Scan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Scan, ListsExactlyTheAtapiPositions) {
  const ScanCase& c = GetParam();
  sim::AtaChannelConfig channel;
  channel.emptyValue = c.emptyValue;
  MtkPc pc(true, channel);
  for (int s : c.drives) pc.addDrive(s, productOf(s), revisionOf(s));
  for (int s : c.disks) pc.addDisk(s);
  MtkDriver& d = pc.driver();
  d.ScanDrives();
  EXPECT_EQ(d.DriveCount(), int(c.listed.size()));
  for (int slot = 0; slot < 8; ++slot) {
    SCOPED_TRACE(slot);
    const bool listed = std::find(c.listed.begin(), c.listed.end(), slot) != c.listed.end();
    EXPECT_EQ(d.presentFlag(slot), listed);
    EXPECT_EQ(d.DriveAt(slot).present, listed ? 1 : 0);
    if (!listed) {
      EXPECT_STREQ(d.identityText(slot), "");
      continue;
    }
    const DriveRecord& r = d.DriveAt(slot);
    std::string padded = productOf(slot);
    padded.resize(16, ' ');
    EXPECT_STREQ(r.vendor, "KORVANEX");
    EXPECT_EQ(std::string(r.product), padded);
    EXPECT_EQ(std::string(r.idString), std::string("KORVANEX").append(padded));
    EXPECT_EQ(std::string(r.revision), revisionOf(slot));
    EXPECT_EQ(std::string(d.identityText(slot)), std::string("KORVANEX").append(padded));
    EXPECT_EQ(std::string(d.revisionText(slot)), revisionOf(slot));
    EXPECT_EQ(r.hostAdapter, slot / 2);
    EXPECT_EQ(r.target, slot % 2);
    EXPECT_EQ(r.lun, 0);
    EXPECT_EQ(r.pathId, 0);
    EXPECT_EQ(r.ioBase, 0);
    EXPECT_EQ(r.matched, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mtk, Scan,
    ::testing::Values(ScanCase{"Nothing", {}, {}, 0x00, {}},
                      ScanCase{"MasterOnPrimary", {0}, {}, 0x00, {0}},
                      ScanCase{"DiskIsNotListed", {1}, {0}, 0x00, {1}},
                      ScanCase{"AllFourChannels", {0, 3, 5, 6}, {2}, 0x00, {0, 3, 5, 6}},
                      ScanCase{"FloatingBus", {7}, {}, 0xFF, {7}},
                      ScanCase{"Pulled7F", {2, 4}, {1}, 0x7F, {2, 4}}),
    [](const ::testing::TestParamInfo<ScanCase>& p) { return p.param.name; });

// The identification sends the select with partner flag 0 and then polls up
// to 101 times, 3 ms apart: eight empty positions take 8 x 300 ms plus the
// requests themselves.
TEST(MtkScanTiming, EmptyPositionsArePolled101Times3msApart) {
  MtkPc pc;
  MtkDriver& d = pc.driver();
  const double start = nowMs(pc.clock.clock());
  d.ScanDrives();
  const double took = nowMs(pc.clock.clock()) - start;
  EXPECT_EQ(pc.model.count(sim::MtkRequest::PollInquiry), 8 * 101);
  EXPECT_EQ(pc.model.count(sim::MtkRequest::SelectDevice), 8);
  EXPECT_GE(took, 8 * 300.0);
  EXPECT_LT(took, 8 * 300.0 + 100.0);
  for (const auto& r : pc.model.log()) {
    if (r.request == sim::MtkRequest::SelectDevice) {
      EXPECT_EQ(getLE32(&r.input[12]), 0u);
    }
  }
  EXPECT_EQ(d.DriveCount(), 0);
  EXPECT_EQ(d.PresentDriveAt(0), nullptr);
}

// A drive found at once costs one poll; a request that keeps answering "not
// done" makes the position count as empty after 101 polls.
TEST(MtkScanTiming, PollCountsPerPosition) {
  MtkPc pc;
  pc.addDrive(0);
  pc.addDrive(2);
  pc.model.addFault({sim::MtkRequest::PollInquiry, 1, 0});  // every poll after the first answers 0
  MtkDriver& d = pc.driver();
  d.ScanDrives();
  EXPECT_EQ(d.DriveCount(), 1);
  EXPECT_TRUE(d.presentFlag(0));
  EXPECT_FALSE(d.presentFlag(2));
  EXPECT_EQ(pc.model.count(sim::MtkRequest::PollInquiry), 1 + 7 * 101);
}

// A drive that stops answering (BSY for ever) is not listed, and a rescan
// clears the record it had.
TEST(MtkScan, DriveThatStopsAnsweringDropsOut) {
  MtkPc pc;
  sim::OpticalDrive& drive = pc.addDrive(4);
  MtkDriver& d = pc.driver();
  d.ScanDrives();
  ASSERT_TRUE(d.presentFlag(4));
  sim::FaultRule silent;
  silent.action = sim::FaultAction::NoResponse;
  silent.times = 0;
  drive.addFault(silent);
  d.ScanDrives();
  EXPECT_FALSE(d.presentFlag(4));
  EXPECT_EQ(d.DriveAt(4).present, 0);
  EXPECT_EQ(d.DriveCount(), 0);
  EXPECT_EQ(d.PresentDriveAt(0), nullptr);
}

// Partner flag: the present flag of the other slot on the same cable.
TEST(MtkSelect, PartnerFlagAndSelection) {
  MtkPc pc;
  pc.addDrive(3);
  MtkDriver& d = pc.driver();
  d.ScanDrives();
  struct Case {
    int slot;
    uint16_t port;
    uint8_t device;
    uint32_t partner;
    uint8_t status;
  };
  for (const Case& c : {Case{2, 0x170, 0xA0, 1, 0}, Case{3, 0x170, 0xB0, 0, 1}, Case{5, 0x1E8, 0xB0, 0, 0}}) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(d.SelectDriveStatus(c.slot), c.status);
    const sim::MtkRequestRecord& r = pc.model.log().back();
    EXPECT_EQ(r.request, sim::MtkRequest::SelectDevice);
    EXPECT_EQ(getLE32(&r.input[0]), c.port);
    EXPECT_EQ(getLE32(&r.input[4]), c.device);
    EXPECT_EQ(getLE32(&r.input[8]), 1u);
    EXPECT_EQ(getLE32(&r.input[12]), c.partner);
    EXPECT_EQ(d.selectedSlotIndex(), c.slot);
    EXPECT_EQ(d.SelectedDrive(), &d.DriveAt(c.slot));
  }
  EXPECT_FALSE(d.SelectDrive(8));  // outside the table: nothing sent
  EXPECT_EQ(pc.model.log().back().request, sim::MtkRequest::SelectDevice);
  EXPECT_EQ(d.selectedSlotIndex(), 5);
}

TEST(MtkSelect, PresentDriveAtCountsPresentRecordsInSlotOrder) {
  MtkPc pc;
  pc.addDrive(5, "ONLY FIVE");
  MtkDriver& d = pc.driver();
  d.ScanDrives();
  ASSERT_NE(d.PresentDriveAt(0), nullptr);
  EXPECT_EQ(d.PresentDriveAt(0), &d.DriveAt(5));
  EXPECT_EQ(d.PresentDriveAt(1), nullptr);

  MtkPc two;
  two.addDrive(6);
  two.addDrive(1);
  MtkDriver& e = two.driver();
  e.ScanDrives();
  EXPECT_EQ(e.PresentDriveAt(0), &e.DriveAt(1));
  EXPECT_EQ(e.PresentDriveAt(1), &e.DriveAt(6));
}

// After a flash the selected drive is identified again and shows its new revision.
TEST(MtkSelect, RefreshSelectedDriveRewritesItsRecord) {
  MtkPc pc;
  pc.addDrive(2, "DVD RW DRIVE", "1.00");
  MtkDriver& d = pc.driver();
  d.ScanDrives();
  d.SelectDrive(2);
  pc.channels[1]->detach(0);
  pc.addDrive(2, "DVD RW DRIVE", "2.00");
  const size_t before = pc.model.log().size();
  d.RefreshSelectedDrive();
  EXPECT_STREQ(d.DriveAt(2).revision, "2.00");
  EXPECT_STREQ(d.revisionText(2), "2.00");
  const sim::MtkRequestRecord& select = pc.model.log()[before];
  EXPECT_EQ(select.request, sim::MtkRequest::SelectDevice);
  EXPECT_EQ(getLE32(&select.input[0]), 0x170u);
  EXPECT_EQ(getLE32(&select.input[12]), 0u);
}

// The scan works the same through the 9x build's codes.
TEST(MtkScan, NineXLine) {
  MtkPc pc(false);
  pc.addDrive(1);
  pc.addDisk(0);
  MtkDriver& d = pc.driver();
  ASSERT_TRUE(d.isOpen());
  d.ScanDrives();
  EXPECT_EQ(d.DriveCount(), 1);
  EXPECT_TRUE(d.presentFlag(1));
  EXPECT_EQ(pc.model.log().front().code, 0x1009u);
}

// Identify data and the transfer mode through the driver: SET FEATURES 03h
// changes the selected-mode bits that the next identify shows.
TEST(MtkIdentify, TransferModeShowsInWords63And88) {
  MtkPc pc;
  pc.addDrive(0);
  MtkDriver& d = pc.driver();
  d.ScanDrives();
  ASSERT_TRUE(d.SelectDrive(0));
  uint8_t id[512];
  ASSERT_EQ(d.MtkReadIdentify(id), 1);
  EXPECT_EQ(getLE16(&id[0]), 0x85C0);
  EXPECT_EQ(getLE16(&id[126]), 0x0407);  // word 63: multiword DMA 2 selected
  EXPECT_EQ(getLE16(&id[176]), 0x0007);  // word 88: Ultra DMA 0..2, none selected
  EXPECT_EQ(d.MtkSetTransferMode(0x42), 1);
  ASSERT_EQ(d.MtkReadIdentify(id), 1);
  EXPECT_EQ(getLE16(&id[126]), 0x0007);
  EXPECT_EQ(getLE16(&id[176]), 0x0407);
  EXPECT_EQ(d.MtkSetTransferMode(0x45), 0);  // Ultra DMA 5 not supported: aborted
  EXPECT_EQ(d.MtkSetTransferMode(0x21), 1);
  ASSERT_EQ(d.MtkReadIdentify(id), 1);
  EXPECT_EQ(getLE16(&id[126]), 0x0207);
  EXPECT_EQ(getLE16(&id[176]), 0x0007);
  // Reset: status non-zero once the drive is back.
  EXPECT_EQ(d.MtkResetDevice(), 1);
  // An empty position answers nothing.
  d.SelectDrive(1);
  EXPECT_EQ(d.MtkReadIdentify(id), 0);
  EXPECT_EQ(d.MtkSetTransferMode(0x22), 0);
}

}  // namespace
}  // namespace tarvo::testing

namespace tarvo::testing {
namespace {

// A drive boots from its flash: after a reset that follows a change of the
// chip, the drive reports the revision of the image the chip now holds.
TEST(MtkReset, DriveRestartsOnChangedFlash) {
  MtkPc pc;
  sim::OpticalDrive& drive = pc.addDrive(0, "DVD RW DRIVE", "1.00");
  const sim::FlashChip* chipType = sim::findFlashChip(0xBF, 0xB7);  // SST39SF040
  ASSERT_NE(chipType, nullptr);
  sim::ParallelFlash chip(*chipType);
  chip.fillAll(0xFF);
  pc.model.setFlashChip(0, &chip);
  pc.model.setDrive(0, &drive);
  MtkDriver& d = pc.driver();
  d.ScanDrives();
  d.SelectDrive(0);
  EXPECT_EQ(d.MtkResetDevice(), 1);  // nothing changed: same firmware
  d.RefreshSelectedDrive();
  EXPECT_STREQ(d.DriveAt(0).revision, "1.00");
  // An INQUIRY reply in the image, with the new revision at offset 32.
  std::vector<uint8_t> reply(96, ' ');
  const uint8_t head[] = {0x05, 0x80, 0x00, 0x32, 0x5B};
  std::copy(std::begin(head), std::end(head), reply.begin());
  const std::string ids = "KORVANEXDVD RW DRIVE    2.00";
  std::copy(ids.begin(), ids.end(), reply.begin() + 8);
  chip.fill(0x100, reply);
  EXPECT_EQ(d.MtkResetDevice(), 1);
  d.RefreshSelectedDrive();  // still restarting: not answering, the record stays
  EXPECT_STREQ(d.DriveAt(0).revision, "1.00");
  processClock().sleepMs(drive.config().restartMs);
  d.RefreshSelectedDrive();
  EXPECT_STREQ(d.DriveAt(0).revision, "2.00");
}

}  // namespace
}  // namespace tarvo::testing
