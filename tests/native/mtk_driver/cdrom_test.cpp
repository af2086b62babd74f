// Stopping and starting the CD-ROM devices: SetupAPI's property-change
// installer with its structures byte for byte on the NT line, the driver's
// request on the 9x line.
#include <gtest/gtest.h>

#include "common/bytes.h"
#include "mtk_fixture.h"

namespace tarvo::testing {
namespace {

const Guid kCdromClass = {0x08, 0x63, 0xF5, 0x53, 0xBF, 0xB6, 0xD0, 0x11,
                          0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B};

std::vector<uint8_t> propChange(uint32_t state) {
  return {8, 0, 0, 0, 0x12, 0, 0, 0, uint8_t(state), 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
}

TEST(MtkCdrom, StopThenStartEveryListedDevice) {
  MtkPc pc;
  MtkDriver& d = pc.driver();
  FakeSetupApi& api = *pc.services.setupApi();
  api.calls.clear();
  EXPECT_TRUE(d.StopCdromDevices());
  ASSERT_GE(api.calls.size(), 1u);
  EXPECT_EQ(api.calls[0].name, "getClassDevs");
  EXPECT_EQ(api.calls[0].guid, kCdromClass);
  EXPECT_EQ(api.calls[0].flags, 0x1Au);
  // Members 0, 1, then the failing 2; each record passed with cbSize 28.
  std::vector<std::string> names;
  for (const auto& c : api.calls) names.push_back(c.name);
  const std::vector<std::string> perDevice = {"setClassInstallParams", "callClassInstaller", "getDeviceInstallParams"};
  std::vector<std::string> expected = {"getClassDevs", "enumDeviceInfo", "enumDeviceInfo", "enumDeviceInfo"};
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), perDevice.begin(), perDevice.end());
  EXPECT_EQ(names, expected);
  for (size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(api.calls[i].index, uint32_t(i - 1));
    ASSERT_EQ(api.calls[i].data.size(), 28u);
    EXPECT_EQ(getLE32(api.calls[i].data.data()), 28u);
  }
  for (size_t k = 0; k < 2; ++k) {
    const auto& set = api.calls[4 + 3 * k];
    EXPECT_EQ(set.params, propChange(5));
    EXPECT_EQ(getLE32(&set.data[20]), 0x1000 + k);  // the device enumerated k-th
    EXPECT_EQ(api.calls[5 + 3 * k].index, 0x12u);
    EXPECT_EQ(api.calls[6 + 3 * k].params, (std::vector<uint8_t>{0x28, 0x01, 0, 0}));  // cbSize 296
  }
  api.calls.clear();
  EXPECT_TRUE(d.StartCdromDevices());
  ASSERT_EQ(api.calls.size(), 6u);  // no new enumeration
  EXPECT_EQ(api.calls[0].params, propChange(4));
  EXPECT_EQ(api.calls[3].params, propChange(4));
}

TEST(MtkCdrom, ResultCollectsFailuresAndRestartNeeds) {
  struct Case {
    bool installerFails;
    uint32_t flags;
    bool ok;
  };
  for (const Case& c : {Case{false, 0x80, true}, Case{false, 0x100, false}, Case{true, 0, false}}) {
    MtkPc pc;
    pc.services.setupAnswers.installerFails = c.installerFails;
    pc.services.setupAnswers.installFlags = c.flags;
    EXPECT_EQ(pc.driver().StopCdromDevices(), c.ok);
  }
}

// The list has room for eight devices; a system with more does not overrun it.
TEST(MtkCdrom, AtMostEightDevices) {
  MtkPc pc;
  pc.services.setupAnswers.devices = 11;
  MtkDriver& d = pc.driver();
  FakeSetupApi& api = *pc.services.setupApi();
  api.calls.clear();
  d.StopCdromDevices();
  int enums = 0, installers = 0;
  for (const auto& c : api.calls) {
    enums += c.name == "enumDeviceInfo";
    installers += c.name == "callClassInstaller";
  }
  EXPECT_EQ(enums, 8);
  EXPECT_EQ(installers, 8);
}

TEST(MtkCdrom, NineXLineAsksTheDriver) {
  MtkPc pc(false);
  MtkDriver& d = pc.driver();
  EXPECT_TRUE(d.StopCdromDevices());
  EXPECT_EQ(pc.model.cdromStops(), 1);
  EXPECT_TRUE(d.StartCdromDevices());
  EXPECT_EQ(pc.model.log().size(), 1u);
  EXPECT_EQ(pc.services.count("loadSetupApi"), 0);
}

}  // namespace
}  // namespace tarvo::testing
