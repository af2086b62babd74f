// The fit rules over drive records: which record of which group matches,
// and the verdict of the version comparison.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "fit_fixture.h"
#include "update/constraint_check.h"

namespace tarvo {
namespace {

using test::FitPackage;
using test::makeDrive;

// Fields a check leaves alone show these values afterwards.
constexpr int16_t kUntouchedGroup = 7;
constexpr uint8_t kUntouchedFlag = 9;

void presetVerdict(DriveRecord& d) {
  d.matched = kUntouchedFlag;
  d.newer = kUntouchedFlag;
  d.latest = kUntouchedFlag;
  d.group = kUntouchedGroup;
  d.confirmDowngrade = kUntouchedFlag;
}

// ---------------------------------------------------------------------------
// Version comparison: group 0 record 0 admits the drive (its revision range
// as given), NEW_FW of group 0 as given.

struct VersionCase {
  const char* name;
  const char* current;  // revision (4) or, in long mode, longRevision
  const char* newFw;
  bool longMode;
  AccessPath path;
  bool ask;
  const char* low;
  const char* high;
  uint8_t newer, latest;
  int16_t confirm;
};

const VersionCase kVersionCases[] = {
    // name                         current    new        long   path               ask    low     high    newer latest confirm
    {"UFY1 in UFY!..UFY~ vs VUD2", "UFY1", "VUD2", false, AccessPath::Atapi, false, "UFY!", "UFY~", 0, 0, 0},
    {"VUD2 vs VUD2 latest", "VUD2", "VUD2", false, AccessPath::Atapi, true, "", "", 0, 1, 0},
    {"family differs: UFY3 vs VUD2", "UFY3", "VUD2", false, AccessPath::Atapi, true, "", "", 0, 0, 0},
    {"AB12 vs VUD2", "AB12", "VUD2", false, AccessPath::Atapi, true, "", "", 0, 0, 0},
    {"family differs in case only", "ufy3", "UFY2", false, AccessPath::Atapi, true, "", "", 0, 0, 0},
    {"UFY3 vs UFY2 newer", "UFY3", "UFY2", false, AccessPath::Atapi, false, "", "", 1, 0, 0},
    {"UFY3 vs UFY2 newer, asked", "UFY3", "UFY2", false, AccessPath::Atapi, true, "", "", 1, 0, 1},
    {"UFT5 vs UFY2: T", "UFT5", "UFY2", false, AccessPath::Atapi, true, "", "", 0, 0, 0},
    {"UFV5 vs UFY2: V", "UFV5", "UFY2", false, AccessPath::Atapi, true, "", "", 0, 0, 0},
    {"UFZ1 vs UFt2: lower-case t", "UFZ1", "UFt2", false, AccessPath::Atapi, true, "", "", 0, 0, 0},
    {"UFZ1 vs UFY2: Z1 after Y2", "UFZ1", "UFY2", false, AccessPath::Atapi, true, "", "", 1, 0, 1},
    {"UFA9 vs UFY2: A9 before Y2", "UFA9", "UFY2", false, AccessPath::Atapi, true, "", "", 0, 0, 0},
    {"UFy3 vs UFY2: weight before case", "UFy3", "UFY2", false, AccessPath::Atapi, true, "", "", 1, 0, 1},
    {"UFy2 vs UFY2: lower before upper", "UFy2", "UFY2", false, AccessPath::Atapi, true, "", "", 0, 0, 0},
    {"UFY1 vs UFY2: character 4 less", "UFY1", "UFY2", false, AccessPath::Atapi, true, "", "", 0, 0, 0},
    {"UF vs UFY2: empty sorts first", "UF", "UFY2", false, AccessPath::Atapi, true, "", "", 0, 0, 0},
    {"UFY2 vs UF: character past the end", "UFY2", "UF", false, AccessPath::Atapi, true, "", "", 1, 0, 1},
    {"long: AB12.XY vs AB12-XZ latest", "AB12.XY", "AB12-XZ", true, AccessPath::Atapi, true, "", "", 0, 1, 0},
    {"long: AB12.YA vs AB12.XZ newer", "AB12.YA", "AB12.XZ", true, AccessPath::Atapi, true, "", "", 1, 0, 1},
    {"long: AB12.WZ vs AB12.XZ candidate", "AB12.WZ", "AB12.XZ", true, AccessPath::Atapi, true, "", "", 0, 0, 0},
    {"long: AB12 shorter than 6", "AB12", "AB12.XZ", true, AccessPath::Atapi, true, "", "", 0, 1, 0},
    {"long: AB13.XY newer at char 4", "AB13.XY", "AB12.XZ", true, AccessPath::Atapi, true, "", "", 1, 0, 1},
    {"long mode off: 4 characters", "AB12", "AB12.XZ", false, AccessPath::Atapi, true, "", "", 0, 1, 0},
    {"long mode on MTK: 4 characters", "AB12", "AB12.XZ", true, AccessPath::Mtk, true, "", "", 0, 1, 0},
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class VersionComparison : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionComparison, Verdict) {
  const VersionCase& c = GetParam();
  FitPackage package;
  ASSERT_TRUE(package.writer().setRecord(0, 0, {c.low, c.high, "", ""}));
  ASSERT_TRUE(package.writer().setNewRevision(0, c.newFw));
  // In long mode the 4-character revision differs from the long one, so a
  // mix-up of the two shows.
  const bool longFromRecord = c.longMode && c.path != AccessPath::Mtk;
  DriveRecord d = longFromRecord ? makeDrive("TARVO", "DVDRW X", "ZZZZ", c.current) : makeDrive("TARVO", "DVDRW X", c.current, "ZZZZ.ZZ");
  presetVerdict(d);

  FitRules rules{package.view()};
  rules.path = c.path;
  rules.imageCount = 1;
  rules.askBeforeDowngrade = c.ask;
  rules.longRevisionMode = c.longMode;
  checkDrive(d, rules);

  EXPECT_EQ(d.matched, 1);
  EXPECT_EQ(d.group, 0);
  EXPECT_EQ(d.newer, c.newer);
  EXPECT_EQ(d.latest, c.latest);
  EXPECT_EQ(d.confirmDowngrade, c.confirm);
}

INSTANTIATE_TEST_SUITE_P(Table, VersionComparison, ::testing::ValuesIn(kVersionCases),
                         [](const auto& p) {
                           std::string n;
                           for (const char* c = p.param.name; *c; ++c) n += std::isalnum(uint8_t(*c)) ? *c : '_';
                           return n + "_" + std::to_string(p.index);
                         });

// ---------------------------------------------------------------------------
// Record matching.

struct RecordSpec {
  int g, k;
  ConstraintRecord fields;
};

struct MatchCase {
  const char* name;
  std::vector<RecordSpec> records;  // written over the placeholders
  int imageCount;
  AccessPath path;
  bool longMode;
  DriveRecord drive;
  uint8_t matched;
  int16_t group;  // kUntouchedGroup: not written
  uint8_t latest;
};

DriveRecord withIdString(DriveRecord d, const char* id) {
  test::put(d.idString, id);
  return d;
}
DriveRecord absent(DriveRecord d) {
  d.present = 0;
  return d;
}

const DriveRecord kDrive = makeDrive("TARVO", "DVDRW X", "B100", "B100.50");

std::vector<MatchCase> matchCases() {
  const ConstraintRecord tarvo{"", "", "TARVO", "DVDRW X"};
  return {
      {"placeholder record 0 admits every drive", {}, 1, AccessPath::Atapi, false, makeDrive("ANY", "THING", "0000"), 1, 0, 0},
      {"absent drive never matches", {}, 1, AccessPath::Atapi, false, absent(kDrive), 0, kUntouchedGroup, kUntouchedFlag},
      {"empty vendor matches any vendor", {{0, 0, {"", "", "", "DVDRW X"}}}, 1, AccessPath::Atapi, false, makeDrive("OTHER", "DVDRW X", "B100"), 1, 0, 0},
      {"other vendor", {{0, 0, tarvo}}, 1, AccessPath::Atapi, false, makeDrive("OTHER", "DVDRW X", "B100"), 0, kUntouchedGroup, kUntouchedFlag},
      {"vendor compared with case", {{0, 0, {"", "", "tarvo", ""}}}, 1, AccessPath::Atapi, false, kDrive, 0, kUntouchedGroup, kUntouchedFlag},
      {"other product", {{0, 0, tarvo}}, 1, AccessPath::Atapi, false, makeDrive("TARVO", "DVDRW Y", "B100"), 0, kUntouchedGroup, kUntouchedFlag},
      {"empty revisions match every revision", {{0, 0, tarvo}}, 1, AccessPath::Atapi, false, makeDrive("TARVO", "DVDRW X", "~~~~"), 1, 0, 0},
      {"revision equal to both bounds", {{0, 0, {"B100", "B100", "TARVO", "DVDRW X"}}}, 1, AccessPath::Atapi, false, kDrive, 1, 0, 0},
      {"revision below the low bound", {{0, 0, {"B101", "", "TARVO", "DVDRW X"}}}, 1, AccessPath::Atapi, false, kDrive, 0, kUntouchedGroup, kUntouchedFlag},
      {"revision above the high bound", {{0, 0, {"", "B0ZZ", "TARVO", "DVDRW X"}}}, 1, AccessPath::Atapi, false, kDrive, 0, kUntouchedGroup, kUntouchedFlag},
      {"range is ordinal: B100 < a000", {{0, 0, {"a000", "", "TARVO", "DVDRW X"}}}, 1, AccessPath::Atapi, false, kDrive, 0, kUntouchedGroup, kUntouchedFlag},
      {"range is ordinal: prefix first", {{0, 0, {"", "B10", "TARVO", "DVDRW X"}}}, 1, AccessPath::Atapi, false, kDrive, 0, kUntouchedGroup, kUntouchedFlag},
      {"later record of the group matches", {{0, 0, {"", "", "OTHER", ""}}, {0, 5, tarvo}}, 1, AccessPath::Atapi, false, kDrive, 1, 0, 0},
      {"placeholder beyond record 0 never matches", {{0, 0, {"", "", "OTHER", ""}}}, 1, AccessPath::Atapi, false, kDrive, 0, kUntouchedGroup, kUntouchedFlag},
      {"group 1 after group 0 fails", {{0, 0, {"", "", "OTHER", ""}}, {1, 0, tarvo}}, 2, AccessPath::Atapi, false, kDrive, 1, 1, 1},
      {"groups beyond imageCount not consulted", {{0, 0, {"", "", "OTHER", ""}}, {1, 0, tarvo}}, 1, AccessPath::Atapi, false, kDrive, 0, kUntouchedGroup, kUntouchedFlag},
      {"imageCount past 4 stops at group 3", {{0, 0, {"", "", "OTHER", ""}}, {1, 0, {"", "", "OTHER", ""}}, {2, 0, {"", "", "OTHER", ""}}, {3, 0, tarvo}}, 9, AccessPath::Atapi, false, kDrive, 1, 3, 0},
      {"first matching group wins", {{0, 0, tarvo}, {1, 0, tarvo}}, 2, AccessPath::Atapi, false, kDrive, 1, 0, 0},
      {"ABNORMAL on the direct port path", {{0, 0, {"", "", "OTHER", ""}}}, 1, AccessPath::DirectPort, false, withIdString(kDrive, "Drive is AbNoRmAl"), 1, kUntouchedGroup, 0},
      {"abnormal only on the direct port path", {{0, 0, {"", "", "OTHER", ""}}}, 1, AccessPath::Atapi, false, withIdString(kDrive, "ABNORMAL"), 0, kUntouchedGroup, kUntouchedFlag},
      {"ABNORMAL split is not the word", {{0, 0, {"", "", "OTHER", ""}}}, 1, AccessPath::DirectPort, false, withIdString(kDrive, "ABNORMA L"), 0, kUntouchedGroup, kUntouchedFlag},
      {"long mode: long revision in range", {{0, 0, {"B100.00", "B100.99", "TARVO", "DVDRW X"}}}, 1, AccessPath::Atapi, true, kDrive, 1, 0, 0},
      {"long mode: long revision out of range", {{0, 0, {"B100.00", "B100.49", "TARVO", "DVDRW X"}}}, 1, AccessPath::Atapi, true, kDrive, 0, kUntouchedGroup, kUntouchedFlag},
      {"long mode: bounds trimmed of blanks", {{0, 0, {"", " B100.5", "TARVO", "DVDRW X"}}}, 1, AccessPath::Atapi, true, makeDrive("TARVO", "DVDRW X", "B100", "B100.5 "), 1, 0, 0},
      {"long mode off: first 4 characters", {{0, 0, {"B100.00", "B100.49", "TARVO", "DVDRW X"}}}, 1, AccessPath::Atapi, false, kDrive, 1, 0, 0},
      {"long mode on MTK: first 4 characters", {{0, 0, {"B100.00", "B100.49", "TARVO", "DVDRW X"}}}, 1, AccessPath::Mtk, true, kDrive, 1, 0, 0},
      {"long mode: placeholder record 0", {}, 1, AccessPath::Atapi, true, kDrive, 1, 0, 0},
  };
}

TEST(RecordMatching, Table) {
  for (const MatchCase& c : matchCases()) {
    SCOPED_TRACE(c.name);
    FitPackage package;
    for (const auto& r : c.records) ASSERT_TRUE(package.writer().setRecord(r.g, r.k, r.fields));
    // Group 1's new revision is the drive's: a comparison with group 1 says latest.
    ASSERT_TRUE(package.writer().setNewRevision(0, "A000"));
    ASSERT_TRUE(package.writer().setNewRevision(1, "B100"));
    ASSERT_TRUE(package.writer().setNewRevision(2, "A000"));
    ASSERT_TRUE(package.writer().setNewRevision(3, "A000"));
    DriveRecord d = c.drive;
    presetVerdict(d);
    if (!d.present) d.matched = 1;

    FitRules rules{package.view()};
    rules.path = c.path;
    rules.imageCount = c.imageCount;
    rules.longRevisionMode = c.longMode;
    checkDrive(d, rules);

    EXPECT_EQ(d.matched, c.matched);
    EXPECT_EQ(d.group, c.group);
    EXPECT_EQ(d.latest, c.latest);
    if (c.group == kUntouchedGroup) {
      // No comparison ran: newer keeps its value; the direct port rule clears confirmDowngrade.
      EXPECT_EQ(d.newer, kUntouchedFlag);
      EXPECT_EQ(d.confirmDowngrade, c.path == AccessPath::DirectPort && c.matched ? 0 : kUntouchedFlag);
    } else {
      EXPECT_EQ(d.newer, 0);
      EXPECT_EQ(d.confirmDowngrade, 0);
    }
  }
}

TEST(RecordMatching, EveryRecordOfThePathAndTheSettings) {
  FitPackage package;
  ASSERT_TRUE(package.writer().setRecord(0, 0, {"UFA0", "UFZ9", "TARVO", "DVDRW X"}));
  ASSERT_TRUE(package.writer().setNewRevision(0, "UFB5"));
  DriveRecord drives[3] = {makeDrive("TARVO", "DVDRW X", "UFC1"), makeDrive("OTHER", "DVDRW X", "UFC1"),
                           makeDrive("TARVO", "DVDRW X", "UFA1")};
  GlobalSettings settings;
  settings.imageCount = 1;
  settings.askBeforeDowngrade = 1;
  settings.useSerialPath = 1;
  drives[1] = withIdString(drives[1], "abnormal");
  runConstraintCheck({AccessPath::DirectPort, drives}, FitRules::from(package.view(), settings, 0));
  EXPECT_EQ(drives[0].matched, 1);
  EXPECT_EQ(drives[0].newer, 1);
  EXPECT_EQ(drives[0].confirmDowngrade, 1);
  EXPECT_EQ(drives[1].matched, 1);  // through the ABNORMAL rule
  EXPECT_EQ(drives[2].matched, 1);
  EXPECT_EQ(drives[2].newer, 0);

  settings.useMtkPath = 1;  // the MTK path wins over the direct port path
  const FitRules mtk = FitRules::from(package.view(), settings, 1);
  EXPECT_EQ(mtk.path, AccessPath::Mtk);
  EXPECT_FALSE(mtk.longRevisions());
}

}  // namespace
}  // namespace tarvo
