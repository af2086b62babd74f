#include "os/os_info.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "os/fake/fake_system_services.h"
#include "os/system_services.h"

namespace tarvo {
namespace {

struct PlatformCase {
  const char* name;
  bool queryOk;
  uint32_t platformId;
  bool wow64;
  bool expectNT;
  bool expectWow64;
};
void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.name; }

class OSInfoPlatform : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(OSInfoPlatform, FlagsFollowTheVersionQueryAndTheWow64Probe) {
  const PlatformCase& c = GetParam();
  FakeSystemServices fake;
  fake.versionQueryOk = c.queryOk;
  fake.version.platformId = c.platformId;
  fake.wow64 = c.wow64;
  OSInfo info(fake);
  EXPECT_EQ(info.isNT(), c.expectNT);
  EXPECT_EQ(info.isWow64(), c.expectWow64);
  // Both flags are taken once, at construction.
  fake.version.platformId = c.expectNT ? kPlatformWindows : kPlatformNT;
  fake.wow64 = !c.wow64;
  EXPECT_EQ(info.isNT(), c.expectNT);
  EXPECT_EQ(info.isWow64(), c.expectWow64);
  EXPECT_EQ(fake.versionQueries(), 1);
  EXPECT_EQ(fake.wow64Queries(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OSInfoPlatform,
    ::testing::Values(PlatformCase{"NtLine", true, kPlatformNT, false, true, false},
                      PlatformCase{"NtLineUnderWow64", true, kPlatformNT, true, true, true},
                      PlatformCase{"NinetyFiveLine", true, kPlatformWindows, false, false, false},
                      PlatformCase{"Win32s", true, kPlatformWin32s, false, false, false},
                      PlatformCase{"UnknownPlatformId", true, 3, false, false, false},
                      // A failed query clears the flag even if the record held 2.
                      PlatformCase{"FailedQuery", false, kPlatformNT, false, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct RestartCase {
  const char* name;
  uint32_t platformId;
  PrivilegeResult privilege;
  bool exitAccepted;
  bool expectResult;
  int expectPrivilegeRequests;
  size_t expectExitCalls;
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class OSInfoRestart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(OSInfoRestart, RestartsOnlyWhenAllowed) {
  const RestartCase& c = GetParam();
  FakeSystemServices fake;
  fake.version.platformId = c.platformId;
  fake.privilege = c.privilege;
  fake.exitWindowsAccepted = c.exitAccepted;
  OSInfo info(fake);
  EXPECT_EQ(info.restartComputer(), c.expectResult);
  EXPECT_EQ(fake.privilegeRequests(), c.expectPrivilegeRequests);
  const std::vector<uint32_t> exits = fake.exitWindowsCalls();
  ASSERT_EQ(exits.size(), c.expectExitCalls);
  for (uint32_t flags : exits) EXPECT_EQ(flags, 6u) << "restart, forced";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OSInfoRestart,
    ::testing::Values(
        // The 9x line needs no privilege.
        RestartCase{"NinetyFiveAccepted", kPlatformWindows, PrivilegeResult::NotAssigned, true, true, 0, 1},
        RestartCase{"NinetyFiveRefused", kPlatformWindows, PrivilegeResult::Enabled, false, false, 0, 1},
        RestartCase{"NtAccepted", kPlatformNT, PrivilegeResult::Enabled, true, true, 1, 1},
        RestartCase{"NtRefusedBySystem", kPlatformNT, PrivilegeResult::Enabled, false, false, 1, 1},
        // Without the privilege no restart is even requested.
        RestartCase{"NtTokenNotOpened", kPlatformNT, PrivilegeResult::TokenOpenFailed, true, false, 1, 0},
        RestartCase{"NtPrivilegeUnknown", kPlatformNT, PrivilegeResult::LookupFailed, true, false, 1, 0},
        RestartCase{"NtPrivilegeNotHeld", kPlatformNT, PrivilegeResult::NotAssigned, true, false, 1, 0},
        RestartCase{"NoRestartsOnThisPlatform", kPlatformNT, PrivilegeResult::Unsupported, true, false, 1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

struct AdminCase {
  AdminQuery query;
  bool expect;
};

class IsAdministrator : public ::testing::TestWithParam<AdminCase> {};

TEST_P(IsAdministrator, OnlyAConfirmedMembershipCounts) {
  FakeSystemServices fake;
  fake.admin = GetParam().query;
  EXPECT_EQ(isAdministrator(fake), GetParam().expect);
  EXPECT_EQ(fake.adminQueries(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsAdministrator,
                         ::testing::Values(AdminCase{AdminQuery::Member, true},
                                           AdminCase{AdminQuery::NotMember, false},
                                           AdminCase{AdminQuery::FunctionsMissing, false},
                                           // Fails closed: no identifier, no rights.
                                           AdminCase{AdminQuery::GroupIdFailed, false},
                                           AdminCase{AdminQuery::CheckFailed, false}));

TEST(SystemServicesScope, InstallsAndRestoresTheProcessServices) {
  SystemServices& real = systemServices();
  EXPECT_EQ(&real, &realSystemServices());
  FakeSystemServices outer;
  outer.version.platformId = kPlatformWindows;
  outer.admin = AdminQuery::NotMember;
  {
    ScopedSystemServices outerScope(outer);
    EXPECT_EQ(&systemServices(), &outer);
    OSInfo info;  // on the process services
    EXPECT_FALSE(info.isNT());
    EXPECT_FALSE(isAdministrator());
    FakeSystemServices inner;
    {
      ScopedSystemServices innerScope(inner);
      EXPECT_TRUE(OSInfo().isNT());
      EXPECT_TRUE(isAdministrator());
      // An OSInfo made on the process services asks the current ones at restart.
      EXPECT_TRUE(info.restartComputer());
      EXPECT_EQ(inner.exitWindowsCalls().size(), 1u);
      EXPECT_TRUE(outer.exitWindowsCalls().empty());
    }
    EXPECT_EQ(&systemServices(), &outer);
  }
  EXPECT_EQ(&systemServices(), &real);
}

}  // namespace
}  // namespace tarvo
