// Writing out, installing, starting and opening the driver, on recording fake
// services with the driver model behind the device name.
#include <gtest/gtest.h>

#include <algorithm>

#include "mtk_fixture.h"

namespace tarvo::testing {
namespace {

const std::string kTarget = "C:\\WINDOWS\\system32\\DRIVERS\\MTK.SYS";
const std::string kVxdTarget = "C:\\WINDOWS\\system32\\MTKVXD.VXD";

std::vector<std::string> callsStarting(const FakeDriverServices& s, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : s.calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

TEST(MtkInstall, NtLineWritesCopiesRegistersOpensAndScans) {
  MtkPc pc;
  pc.addDrive(2);
  MtkDriver& d = pc.driver(false);
  d.PrepareDriver();
  ASSERT_TRUE(d.isOpen());
  // The temporary copy and the installed file, both the whole image.
  ASSERT_TRUE(pc.services.files.count("C:\\TEMP\\MTK.SYS"));
  EXPECT_EQ(pc.services.files["C:\\TEMP\\MTK.SYS"].bytes.size(), kMtkSysSize);
  ASSERT_TRUE(pc.services.files.count(kTarget));
  EXPECT_EQ(pc.services.files[kTarget].bytes, std::vector<uint8_t>(kMtkSysSize, 0x5A));
  EXPECT_EQ(callsStarting(pc.services, "copyFile"),
            std::vector<std::string>{"copyFile C:\\TEMP\\MTK.SYS " + kTarget});
  // The service with its fixed parameters; the manager with all access.
  ASSERT_TRUE(pc.services.services.count("MTK"));
  const ServiceParameters expected{"MTK", "Media Technology Kernel Driver", 0xF01FF, 2, 3, 0,
                                   "System32\\Drivers\\mtk.sys"};
  EXPECT_EQ(pc.services.services["MTK"], expected);
  EXPECT_EQ(pc.services.count("openServiceManager 983103"), pc.services.count("openServiceManager"));
  EXPECT_EQ(pc.services.count("startService"), 1);
  EXPECT_EQ(pc.services.count("writeStdout"), 0);
  // The device with CreateFileA's parameters.
  ASSERT_EQ(pc.model.opens().size(), 1u);
  EXPECT_EQ(pc.model.opens()[0].first, "\\\\.\\MtkSys");
  EXPECT_EQ(pc.model.opens()[0].second, (DeviceOpenParameters{0xC0000000, 0, 1, 0x80}));
  // SetupAPI and its five entry points.
  ASSERT_NE(pc.services.setupApi(), nullptr);
  std::vector<std::string> lookups;
  for (const auto& c : pc.services.setupApi()->calls) lookups.push_back(c.name);
  EXPECT_EQ(lookups, (std::vector<std::string>{"lookup SetupDiGetClassDevsA", "lookup SetupDiEnumDeviceInfo",
                                               "lookup SetupDiGetDeviceInstallParamsA",
                                               "lookup SetupDiSetClassInstallParamsA",
                                               "lookup SetupDiCallClassInstaller"}));
  // Then the scan.
  EXPECT_EQ(d.DriveCount(), 1);
  EXPECT_TRUE(d.presentFlag(2));
  EXPECT_EQ(pc.services.openHandles(), 0);
}

TEST(MtkInstall, ReadOnlyInstalledFileIsReplaced) {
  MtkPc pc;
  pc.services.files[kTarget] = {std::vector<uint8_t>(100, 0x11), 0x21};  // read-only, archive
  MtkDriver& d = pc.driver(false);
  d.PrepareDriver();
  EXPECT_EQ(pc.services.files[kTarget].bytes, std::vector<uint8_t>(kMtkSysSize, 0x5A));
  const auto& c = pc.services.calls;
  auto at = [&](const std::string& call) { return std::find(c.begin(), c.end(), call) - c.begin(); };
  EXPECT_LT(at("setFileAttributes " + kTarget + " 32"), at("deleteFile " + kTarget));
  EXPECT_LT(at("deleteFile " + kTarget), at("copyFile C:\\TEMP\\MTK.SYS " + kTarget));
  EXPECT_LT(at("copyFile C:\\TEMP\\MTK.SYS " + kTarget), long(c.size()));
}

// An existing registration is stopped, deleted and created again, on every
// attempt; the third attempt's open succeeds two seconds after the first.
TEST(MtkInstall, ExistingServiceRecreatedAndThirdAttemptCostsTwoSeconds) {
  MtkPc pc;
  pc.services.services["MTK"] = ServiceParameters{"MTK", "old", 0, 1, 2, 1, "old.sys"};
  pc.model.refuseOpens = 2;
  MtkDriver& d = pc.driver(false);
  const double start = nowMs(pc.clock.clock());
  EXPECT_TRUE(d.OpenDriver());
  const double took = nowMs(pc.clock.clock()) - start;
  EXPECT_GE(took, 2000.0);
  EXPECT_LT(took, 2001.0);
  ASSERT_EQ(pc.services.openTimesMs.size(), 3u);
  EXPECT_NEAR(pc.services.openTimesMs[1] - pc.services.openTimesMs[0], 1000.0, 1.0);
  EXPECT_NEAR(pc.services.openTimesMs[2] - pc.services.openTimesMs[0], 2000.0, 1.0);
  EXPECT_EQ(pc.services.count("writeStdout Unstalling.\n"), 3);
  EXPECT_EQ(pc.services.count("writeStdout Service installed.\n"), 3);
  EXPECT_EQ(pc.services.count("controlService 1"), 3);
  EXPECT_EQ(pc.services.count("deleteService"), 3);
  EXPECT_EQ(pc.services.count("startService"), 3);
  EXPECT_EQ(pc.services.services["MTK"].displayName, "Media Technology Kernel Driver");
  EXPECT_EQ(pc.services.count("loadSetupApi"), 1);
  EXPECT_EQ(pc.services.openHandles(), 0);
}

TEST(MtkInstall, RecreationFailureIsOnlyWrittenOut) {
  MtkPc pc;
  pc.services.services["MTK"] = ServiceParameters{};
  pc.services.createFails = true;
  MtkDriver& d = pc.driver(false);
  EXPECT_TRUE(d.OpenDriver());  // the device opens all the same
  EXPECT_EQ(pc.services.count("writeStdout CreateService failed.\n"), 1);
  EXPECT_FALSE(pc.services.services.count("MTK"));
}

struct OpenFailureCase {
  std::string name;
  int refuse;
  uint32_t error;
  std::string missingEntryPoint;
  uint32_t lastError;
};

class OpenFailure : public ::testing::TestWithParam<OpenFailureCase> {};

// Five attempts, four pauses of a second; no scan; lastError keeps the last
// system error (5 is what the startup reads as missing rights).
TEST_P(OpenFailure, FiveAttemptsThenNoDrives) {
  const OpenFailureCase& c = GetParam();
  MtkPc pc;
  pc.addDrive(0);
  pc.model.refuseOpens = c.refuse;
  pc.model.refuseError = c.error;
  if (!c.missingEntryPoint.empty()) pc.services.missingEntryPoints.insert(c.missingEntryPoint);
  MtkDriver& d = pc.driver(false);
  const double start = nowMs(pc.clock.clock());
  d.PrepareDriver();
  EXPECT_NEAR(nowMs(pc.clock.clock()) - start, 4000.0, 1.0);
  EXPECT_EQ(pc.services.openTimesMs.size(), 5u);
  EXPECT_EQ(d.lastError, c.lastError);
  EXPECT_EQ(pc.model.count(sim::MtkRequest::PollInquiry), 0);
  EXPECT_EQ(d.DriveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Mtk, OpenFailure,
    ::testing::Values(OpenFailureCase{"AccessDenied", 99, 5, "", 5}, OpenFailureCase{"NotLoaded", 99, 2, "", 2},
                      OpenFailureCase{"EntryPointMissing", 0, 0, "SetupDiCallClassInstaller", 127}),
    [](const ::testing::TestParamInfo<OpenFailureCase>& p) { return p.param.name; });

// The 9x line: the VxD written and copied, opened by its name with its own
// parameters; no service, no SetupAPI.
TEST(MtkInstall, NineXLine) {
  MtkPc pc(false);
  pc.addDrive(1);
  MtkDriver& d = pc.driver(false);
  EXPECT_FALSE(d.isNT);
  d.PrepareDriver();
  ASSERT_TRUE(d.isOpen());
  EXPECT_EQ(pc.services.files["C:\\TEMP\\MTKVXD.VXD"].bytes.size(), kMtkVxdSize);
  EXPECT_EQ(pc.services.files[kVxdTarget].bytes, std::vector<uint8_t>(kMtkVxdSize, 0xA5));
  ASSERT_EQ(pc.model.opens().size(), 1u);
  EXPECT_EQ(pc.model.opens()[0].first, "\\\\.\\mtkvxd.vxd");
  EXPECT_EQ(pc.model.opens()[0].second, (DeviceOpenParameters{0, 0, 0, 0}));
  EXPECT_EQ(pc.services.count("openServiceManager"), 0);
  EXPECT_EQ(pc.services.count("loadSetupApi"), 0);
  EXPECT_EQ(d.DriveCount(), 1);
}

// Where the temporary file goes when the directories are missing, and no
// copy without a system directory.
TEST(MtkInstall, DirectoryFallbacks) {
  struct Case {
    std::string temp, windows, system, file;
    bool copied;
  };
  for (const Case& c : {Case{"", "C:\\WINNT", "C:\\WINNT\\system32", "C:\\WINNTMTK.SYS", true},
                        Case{"", "", "C:\\WINNT\\system32", "C:\\MTK.SYS", true},
                        Case{"  D:\\T\\ ", "", "", "D:\\T\\MTK.SYS", false}}) {
    SCOPED_TRACE(c.file);
    MtkPc pc;
    pc.services.temp = c.temp;
    pc.services.windows = c.windows;
    pc.services.system = c.system;
    pc.driver(false).PrepareDriver();
    EXPECT_TRUE(pc.services.files.count(c.file));
    EXPECT_EQ(pc.services.count("copyFile"), c.copied ? 1 : 0);
  }
}

// The destructor removes the installed file (clearing read-only first); the
// temporary file and the service stay.
TEST(MtkInstall, DestructorRemovesTheInstalledFile) {
  MtkPc pc;
  pc.driver(false).PrepareDriver();
  pc.services.files[kTarget].attributes = 0x01;
  pc.destroyDriver();
  EXPECT_FALSE(pc.services.files.count(kTarget));
  EXPECT_TRUE(pc.services.files.count("C:\\TEMP\\MTK.SYS"));
  EXPECT_TRUE(pc.services.services.count("MTK"));
  EXPECT_EQ(pc.services.count("setFileAttributes " + kTarget + " 0"), 1);
}

// A build that carries placeholder images never installs them on a real
// system: nothing written, no service, no open; it behaves as a driver that
// cannot be opened, and the destructor leaves a file it did not put there.
TEST(MtkInstall, PlaceholderNeverInstallsOnARealSystem) {
  MtkPc pc;
  pc.services.isSimulated = false;
  pc.services.files[kTarget] = {std::vector<uint8_t>(10, 1), 0x20};
  {
    MtkDriver d(pc.services, pc.systemServices, mtkDriverImages());
    ASSERT_TRUE(mtkDriverImages().placeholder);
    d.PrepareDriver();
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.lastError, kErrorFileNotFound);
    EXPECT_EQ(d.DriveCount(), 0);
  }
  EXPECT_EQ(pc.services.calls, std::vector<std::string>{});
  EXPECT_EQ(pc.services.files[kTarget].bytes.size(), 10u);
  EXPECT_FALSE(pc.services.services.count("MTK"));
  EXPECT_TRUE(pc.model.opens().empty());
}

}  // namespace
}  // namespace tarvo::testing

namespace tarvo::testing {
namespace {

// This machine has no MTK driver: the system's side opens nothing and says
// the device is not there (Linux has none; under Wine no such driver runs).
TEST(MtkSystemSide, NoDriverDeviceHere) {
  uint32_t error = 0;
  EXPECT_EQ(openSystemDriverDevice("\\\\.\\MtkSys",
                                   {kGenericRead | kGenericWrite, 0, kCreateNew, kFileAttributeNormal}, error),
            nullptr);
  EXPECT_EQ(error, kErrorFileNotFound);
}

}  // namespace
}  // namespace tarvo::testing
