// The drive list without its window: lines per path, entryIndex, the
// selected entry, driveListText and the count of fitting drives.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/drive_list.h"
#include "fit_fixture.h"

namespace tarvo {
namespace {

using test::makeDrive;

DriveRecord atapiDrive(int16_t host, int16_t target, const char* root, const char* product, const char* revision,
                       uint8_t matched) {
  DriveRecord d = makeDrive("TARVO", product, revision, "UFY1.AB");
  d.hostAdapter = host;
  d.pathId = 0;
  d.target = target;
  d.lun = 0;
  test::put(d.root, root);
  d.matched = matched;
  return d;
}

// Three ATAPI drives; the first and the third fit.
class ThreeAtapiDrives : public ::testing::Test {
 protected:
  std::array<DriveRecord, 3> drives = {atapiDrive(1, 0, "D:\\", "DVDRW A", "UFY1", 1),
                                       atapiDrive(1, 1, "E:\\", "DVDRW B", "XXX1", 0),
                                       atapiDrive(2, 0, "F:\\", "DVDRW C", "UFY2", 1)};
  PathRecords records() { return {AccessPath::Atapi, drives}; }
  static constexpr const char* kLine0 = " 1-0-0-0 D:TARVO   DVDRW A          UFY1";
  static constexpr const char* kLine1 = " 1-0-1-0 E:TARVO   DVDRW B          XXX1";
  static constexpr const char* kLine2 = " 2-0-0-0 F:TARVO   DVDRW C          UFY2";
};

TEST_F(ThreeAtapiDrives, MatchedOnlyListsTheTwoFittingDrivesAndSelectsTheSecond) {
  DriveList list;
  list.build(records(), true, false);
  EXPECT_EQ(list.lines(), (std::vector<std::string>{kLine0, kLine2}));
  EXPECT_EQ(list.entryIndex()[0], 0);
  EXPECT_EQ(list.entryIndex()[1], 2);
  EXPECT_EQ(list.selected(), 1);
  EXPECT_EQ(list.driveListText(), std::string(kLine0) + "\n" + kLine2 + "\n");
  EXPECT_EQ(list.recordOfEntry(records(), 1), &drives[2]);
  EXPECT_EQ(countFittingDrives(records()), 2);
}

TEST_F(ThreeAtapiDrives, AllDrivesListedWithoutMatchedOnly) {
  DriveList list;
  list.build(records(), false, false);
  EXPECT_EQ(list.lines(), (std::vector<std::string>{kLine0, kLine1, kLine2}));
  EXPECT_EQ(list.entryIndex()[1], 1);
  EXPECT_EQ(list.entryIndex()[2], 2);
  EXPECT_EQ(list.selected(), 2);
  EXPECT_EQ(list.driveListText(), std::string(kLine0) + "\n" + kLine1 + "\n" + kLine2 + "\n");
  EXPECT_EQ(list.recordOfEntry(records(), 1)->matched, 0);  // the not-allowed drive
}

TEST_F(ThreeAtapiDrives, SelectionAndGapsAndTheEmptyList) {
  DriveList list;
  drives[1].matched = 1;
  list.build(records(), false, false);
  EXPECT_EQ(list.selected(), 2);  // all three fit: the last one
  drives[1].matched = 0;
  drives[2].matched = 0;
  list.build(records(), false, false);
  EXPECT_EQ(list.selected(), 0);  // only the first fits
  drives[0].matched = 0;
  list.build(records(), false, false);
  EXPECT_EQ(list.selected(), 0);  // none fits: entry 0 stays
  EXPECT_EQ(countFittingDrives(records()), 0);

  drives[0].present = 0;  // record 0 holds no drive
  list.build(records(), false, false);
  EXPECT_EQ(list.lines(), (std::vector<std::string>{kLine1, kLine2}));
  EXPECT_EQ(list.entryIndex()[0], 1);

  list.build(records(), true, false);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.selected(), -1);
  EXPECT_EQ(list.driveListText(), "");
  EXPECT_EQ(list.recordOfEntry(records(), 0), nullptr);
}

TEST_F(ThreeAtapiDrives, RootZeroBecomesASpaceAndAspiDrivesShowNoLetter) {
  test::put(drives[0].root, "0:\\");
  test::put(drives[2].root, "");
  drives[2].viaAspi = 1;
  DriveList list;
  list.build(records(), true, false);
  EXPECT_EQ(list.lines()[0], " 1-0-0-0  :TARVO   DVDRW A          UFY1");
  EXPECT_EQ(std::string(drives[0].root), " :\\");
  EXPECT_EQ(list.lines()[1], " 2-0-0-0 TARVO   DVDRW C          UFY2");
  list.build(records(), true, false);  // stays a space
  EXPECT_EQ(std::string(drives[0].root), " :\\");
}

TEST_F(ThreeAtapiDrives, LongRevisionModeShowsTheLongRevision) {
  DriveList list;
  list.build(records(), true, true);
  EXPECT_EQ(list.lines()[0], " 1-0-0-0 D:TARVO   DVDRW A           UFY1.AB");
}

TEST(DriveListMtk, SlotsZeroAndTwo) {
  std::array<DriveRecord, kMtkSlots> slots{};
  slots[0] = atapiDrive(0, 0, "", "DVDRW P", "UFY1", 1);  // primary master
  slots[2] = atapiDrive(1, 0, "", "DVDRW S", "UFY2", 1);  // secondary master
  const PathRecords records{AccessPath::Mtk, slots};
  DriveList list;
  list.build(records, true, true);  // long-revision mode: same format on this path
  EXPECT_EQ(list.lines(), (std::vector<std::string>{" 0-0-0-0 TARVO   DVDRW P          UFY1",
                                                    " 1-0-0-0 TARVO   DVDRW S          UFY2"}));
  EXPECT_EQ(list.entryIndex()[0], 0);
  EXPECT_EQ(list.entryIndex()[1], 2);
  EXPECT_EQ(list.recordOfEntry(records, 0), &slots[0]);
  EXPECT_EQ(list.recordOfEntry(records, 1), &slots[2]);
  EXPECT_EQ(list.selected(), 1);
  EXPECT_EQ(countFittingDrives(records), 2);
}

TEST(DriveListDirectPort, PortDeviceSelectAndModelText) {
  std::array<DriveRecord, 2> drives{};
  drives[0] = makeDrive("", "", "UFY1");
  test::put(drives[0].idString, "TARVO DVDRW MODEL 1234567890ABCDEF");  // 32 of 34 kept, 28 shown
  drives[0].ioBase = 0x1F0;
  drives[0].lun = 1;
  drives[0].matched = 1;
  drives[1] = makeDrive("", "", "UFY1");
  test::put(drives[1].idString, "SHORT");
  drives[1].ioBase = 0x170;
  drives[1].lun = 0;
  DriveList list;
  list.build({AccessPath::DirectPort, drives}, false, true);
  EXPECT_EQ(list.lines(), (std::vector<std::string>{"[01F0/B0] TARVO DVDRW MODEL 1234567890", "[0170/A0] SHORT"}));
  EXPECT_EQ(list.selected(), 0);
}

TEST(ListDrives, RunsTheFitRulesFirst) {
  test::FitPackage package;  // placeholders: every present drive fits group 0
  std::array<DriveRecord, 2> drives = {atapiDrive(0, 0, "D:\\", "DVDRW A", "UFY1", 0),
                                       atapiDrive(0, 1, "E:\\", "DVDRW B", "UFY1", 0)};
  FitRules rules{package.view()};
  rules.imageCount = 1;
  DriveList list;
  listDrives(list, {AccessPath::Atapi, drives}, rules, true);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.selected(), 1);
  EXPECT_EQ(drives[0].matched, 1);
  EXPECT_EQ(drives[1].group, 0);
}

}  // namespace
}  // namespace tarvo
