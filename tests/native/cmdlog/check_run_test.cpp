// The check run in place of the update: for each download kind its report
// and exit code, and the simulated drives' own command logs holding nothing
// but read-only commands; on the MTK and direct port paths no flash at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../update/fake_path_drivers.h"
#include "../update/update_fixture.h"
#include "app/check_run.h"
#include "app/diagnostic_run.h"

namespace tarvo::test {
namespace {

// The commands a check may send: TEST UNIT READY, REQUEST SENSE, INQUIRY,
// GET EVENT STATUS NOTIFICATION, READ DISC INFORMATION, READ BUFFER, the
// long revision (F3 0E), the flash identification and layout (DF 11 00 and
// DF 11 01) and the flash-block read (DF 83).
bool readOnly(const std::array<uint8_t, 12>& cdb) {
  switch (cdb[0]) {
    case 0x00: case 0x03: case 0x12: case 0x4A: case 0x51: case 0x3C: return true;
    case 0xF3: return cdb[1] == 0x0E;
    case 0xDF: return (cdb[1] == 0x11 && cdb[2] <= 0x01) || cdb[1] == 0x83;
    default: return false;
  }
}

struct CheckCase {
  const char* name;
  Options options;
  std::function<void(UpdateRig&)> setup;
  std::vector<std::string> reported;  // lines of the report, each found in it
  int exitCode;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

void imageOf(UpdateRig& rig, uint32_t size) {
  PackageWriter w = rig.writer();
  w.setImageSize(0, size);
  // A tail of printable characters, as the model download wants.
  for (uint32_t i = size - 16; i < size; ++i) w.imageArea()[i] = uint8_t('A' + i % 16);
}

const CheckCase kCases[] = {
    {"ProfileDownload", {{11, '1'}}, [](UpdateRig&) {},
     {"path: ATAPI", "chip: identification DA B5 00 01, table row", "image: group 0, 65536 bytes",
      "-byte pieces, plain commit", "kept: none", "verdict: can be updated", "Every chosen drive can be updated."},
     0},
    {"WholeFlashKeepsNothing", {{6, '1'}, {11, '1'}}, [](UpdateRig&) {},
     {"whole-flash commit", "kept: nothing (whole-flash commit)", "verdict: can be updated"}, 0},
    {"ReservedRangeKept", {{11, '1'}},
     [](UpdateRig& rig) {
       rig.drives[0].tune = [](sim::DriveConfig& c) { c.reservedRanges = {{0x1000, 0x1FFF}}; };
     },
     {"kept: 001000h..001FFFh (kept by the drive's commit)"}, 0},
    {"Banked", {{11, '1'}}, [](UpdateRig& rig) { imageOf(rig, 0x20000); },
     {"image: group 0, 131072 bytes", "download: banked"}, 0},
    {"Legacy", {{11, '1'}},
     [](UpdateRig& rig) {
       imageOf(rig, 0x20000);
       rig.drives[0].tune = [](sim::DriveConfig& c) { c.flashId.reset(); };
     },
     {"chip: the drive does not name its flash chip", "download: legacy"}, 0},
    {"ModelSpecific", {{11, '1'}},
     [](UpdateRig& rig) {
       imageOf(rig, 0x10000);
       rig.drives[0].product = "DVD RW QT-R270C";
       rig.writer().setRecord(0, 0, {"1.00", "1.20", "KORVANEX", "DVD RW QT-R270C"});
       rig.drives[0].tune = [](sim::DriveConfig& c) { c.modelDownload = true; };
     },
     {"download: model-specific (tray opened, download-mode entry, 4 blocks of 16 KiB)", "verdict: can be updated"},
     0},
    {"ChipWithoutProfile", {{11, '1'}},
     [](UpdateRig& rig) {
       rig.drives[0].tune = [](sim::DriveConfig& c) { c.flashId = std::array<uint8_t, 4>{0x12, 0x34, 0x00, 0x09}; };
     },
     {"not in the chip table", "no profile fits this chip", "verdict: cannot be updated",
      "Not every chosen drive can be updated."},
     kExitCheckFailed},
};

class AtapiCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(AtapiCheck, ReportsTheDownloadAndSendsOnlyReadOnlyCommands) {
  const CheckCase& c = GetParam();
  DiagnosticRun diagnostics;
  UpdateRig rig;
  rig.setOptions(c.options);
  c.setup(rig);
  rig.prepareEnvironment = [&diagnostics](StartupEnvironment& env) {
    std::string error;
    ASSERT_TRUE(diagnostics.start(env, error)) << error;
  };
  rig.start({"/CHECK"});
  rig.updateEntry(0);

  ASSERT_NE(rig.lastBox(), nullptr);
  const std::string report = rig.lastBox()->control("Message")->text;
  EXPECT_EQ(report.rfind("Check run: nothing has been written to any drive.", 0), 0u) << report;
  for (const std::string& line : c.reported) EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  EXPECT_EQ(rig.main->exitCode, c.exitCode);
  EXPECT_TRUE(ui::application().terminated());
  for (size_t d = 0; d < rig.simDrives.size(); ++d) {
    for (const sim::CommandRecord& r : rig.simDrives[d]->log())
      EXPECT_TRUE(readOnly(r.cdb)) << "drive " << d << " opcode " << int(r.cdb[0]) << " " << int(r.cdb[1]);
    EXPECT_EQ(std::string(rig.simDrives[d]->revision()), rig.drives[d].revision);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AtapiCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

// An unattended release checks every drive it would take: D (1.00) and F
// (1.10, at the new revision but inside the fit range), never E.
TEST(UnattendedCheck, ReportsEveryDriveTheBatchWouldTake) {
  DiagnosticRun diagnostics;
  UpdateRig rig;
  rig.setOptions({{8, '1'}, {11, '1'}});
  rig.prepareEnvironment = [&diagnostics](StartupEnvironment& env) {
    std::string error;
    ASSERT_TRUE(diagnostics.start(env, error)) << error;
  };
  TTarvoMain& w = rig.start({"/CHECK"});
  w.show();
  rig.settle();
  ASSERT_NE(rig.lastBox(), nullptr);
  const std::string report = rig.lastBox()->control("Message")->text;
  EXPECT_NE(report.find("Drive KORVANEX DVD RW DRIVE     1.00 (D:)"), std::string::npos) << report;
  EXPECT_NE(report.find("Drive KORVANEX DVD RW DRIVE     1.10 (F:)"), std::string::npos) << report;
  EXPECT_EQ(report.find("OTHERCO"), std::string::npos) << report;
  EXPECT_EQ(w.exitCode, 0);
  for (size_t d = 0; d < rig.simDrives.size(); ++d)
    for (const sim::CommandRecord& r : rig.simDrives[d]->log()) EXPECT_TRUE(readOnly(r.cdb)) << d;
}

// On the MTK and direct port paths the chip answers only in flash mode: the
// check reports what it can and never starts a flash.
TEST(OtherPathCheck, ReportsWithoutFlashing) {
  struct Case {
    const char* name;
    Options options;
    std::vector<std::string> reported;
  };
  const Case cases[] = {
      {"Mtk", {{8, '1'}, {11, '1'}, {12, '1'}}, {"(slot 1)", "path: MTK driver", "chip: not identified"}},
      {"DirectPort", {{8, '1'}, {11, '1'}, {21, '1'}}, {"path: direct port access", "chip: not identified"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiagnosticRun diagnostics;
    UpdateRig rig;
    rig.setOptions(c.options);
    FakeMtkDriver* mtk = nullptr;
    FakeSerialDriver* port = nullptr;
    rig.mtkDriverFactory = [&mtk] {
      auto d = std::make_unique<FakeMtkDriver>();
      d->slots[1] = pathRecord("KORVANEX", "DVD RW DRIVE", "1.00");
      d->slots[1].target = 1;
      mtk = d.get();
      return d;
    };
    rig.serialDriverFactory = [&port] {
      auto d = std::make_unique<FakeSerialDriver>();
      d->drives = {pathRecord("KORVANEX", "DVD RW DRIVE", "1.00")};
      port = d.get();
      return d;
    };
    rig.prepareEnvironment = [&diagnostics](StartupEnvironment& env) {
      std::string error;
      ASSERT_TRUE(diagnostics.start(env, error)) << error;
    };
    TTarvoMain& w = rig.start({"/CHECK"});
    w.show();  // the unattended release starts its update here
    rig.settle();
    ASSERT_NE(rig.lastBox(), nullptr);
    const std::string report = rig.lastBox()->control("Message")->text;
    for (const std::string& line : c.reported) EXPECT_NE(report.find(line), std::string::npos) << line << report;
    EXPECT_NE(report.find("image: group 0, 65536 bytes"), std::string::npos) << report;
    EXPECT_EQ(w.exitCode, 0);
    const std::vector<std::string>& calls = mtk ? mtk->calls : port->calls;
    for (const std::string& call : calls) {
      EXPECT_EQ(call.find("Flash"), std::string::npos) << call;
    }
  }
}

}  // namespace
}  // namespace tarvo::test
