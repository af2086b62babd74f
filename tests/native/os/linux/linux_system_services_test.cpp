// The Linux side against the machine it runs on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "os/linux/capabilities.h"
#include "os/os_info.h"
#include "os/system_services.h"

namespace tarvo {
namespace {

TEST(LinuxSystemServices, IsTheNtSideWithoutWow64) {
  VersionInfo version;
  EXPECT_TRUE(realSystemServices().queryVersion(version));
  EXPECT_EQ(version.platformId, kPlatformNT);
  EXPECT_GE(version.majorVersion, 2u) << "the kernel's version";
  OSInfo info(realSystemServices());
  EXPECT_TRUE(info.isNT());
  EXPECT_FALSE(info.isWow64());
}

TEST(LinuxSystemServices, NeverRestarts) {
  EXPECT_EQ(realSystemServices().enableShutdownPrivilege(), PrivilegeResult::Unsupported);
  OSInfo info(realSystemServices());
  EXPECT_FALSE(info.restartComputer());
}

TEST(LinuxSystemServices, AdministratorMeansRawIoInTheEffectiveSet) {
  std::ifstream in("/proc/self/status");
  ASSERT_TRUE(in);
  std::ostringstream text;
  text << in.rdbuf();
  const std::optional<uint64_t> set = parseEffectiveCapabilities(text.str());
  ASSERT_TRUE(set) << "this kernel prints CapEff";
  EXPECT_EQ(isAdministrator(realSystemServices()), hasCapability(*set, kCapSysRawio));
}

TEST(LinuxSystemServices, PowerQuerySucceeds) {
  const PowerStatus s = realSystemServices().queryPowerStatus();
  EXPECT_TRUE(s.ok);
  EXPECT_TRUE(s.acLineStatus == kAcOffline || s.acLineStatus == kAcOnline || s.acLineStatus == kAcUnknown);
}

TEST(LinuxSystemServices, MessageBoxGoesToStandardErrorAndAnswersTheDefault) {
  ::testing::internal::CaptureStderr();
  const int answer = realSystemServices().messageBox("LoadLibrary:\nWNASPI32.DLL not found.", "Error FS 002",
                                                     mb::kOk | mb::kIconError);
  const int question =
      realSystemServices().messageBox("Continue ?", "Confirm", mb::kYesNo | mb::kDefButton2);
  const std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, mb::kIdOk);
  EXPECT_EQ(question, mb::kIdNo);
  EXPECT_EQ(out, "[Error FS 002] LoadLibrary:\nWNASPI32.DLL not found.\n[Confirm] Continue ?\n");
}

}  // namespace
}  // namespace tarvo
