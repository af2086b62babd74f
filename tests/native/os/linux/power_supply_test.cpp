#include "os/linux/power_supply.h"

#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tarvo {
namespace {

PowerSupplyEntry mains(const char* online) { return {"Mains", "", online, "", "", ""}; }
PowerSupplyEntry battery(const char* capacity, const char* status, const char* level = "",
                         const char* scope = "") {
  return {"Battery", scope, "", capacity, level, status};
}

struct PowerCase {
  const char* name;
  std::vector<PowerSupplyEntry> supplies;
  uint8_t ac;
  uint8_t flag;
  uint8_t percent;
};
void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }

class PowerFromSupplies : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerFromSupplies, MapsOntoTheWindowsValues) {
  const PowerCase& c = GetParam();
  const PowerStatus s = powerStatusFromSupplies(c.supplies);
  EXPECT_TRUE(s.ok);
  EXPECT_EQ(int(s.acLineStatus), int(c.ac));
  EXPECT_EQ(int(s.batteryFlag), int(c.flag));
  EXPECT_EQ(int(s.batteryLifePercent), int(c.percent));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PowerFromSupplies,
    ::testing::Values(
        PowerCase{"NothingThere", {}, kAcOnline, kBatteryNone, 255},
        PowerCase{"DesktopMains", {mains("1")}, kAcOnline, kBatteryNone, 255},
        PowerCase{"LaptopOnAcFull", {mains("1"), battery("100", "Full")}, kAcOnline, kBatteryHigh, 100},
        PowerCase{"LaptopCharging", {mains("1"), battery("50", "Charging")}, kAcOnline, kBatteryCharging, 50},
        PowerCase{"LowAndCharging", {mains("1"), battery("20", "Charging")}, kAcOnline,
                  kBatteryLow | kBatteryCharging, 20},
        PowerCase{"OnBatteryHigh", {mains("0"), battery("67", "Discharging")}, kAcOffline, kBatteryHigh, 67},
        PowerCase{"OnBatteryMiddle66", {mains("0"), battery("66", "Discharging")}, kAcOffline, 0, 66},
        PowerCase{"OnBatteryMiddle33", {mains("0"), battery("33", "Discharging")}, kAcOffline, 0, 33},
        PowerCase{"OnBatteryLow32", {mains("0"), battery("32", "Discharging")}, kAcOffline, kBatteryLow, 32},
        PowerCase{"OnBatteryLow5", {mains("0"), battery("5", "Discharging")}, kAcOffline, kBatteryLow, 5},
        PowerCase{"OnBatteryCritical4", {mains("0"), battery("4", "Discharging")}, kAcOffline,
                  kBatteryCritical, 4},
        PowerCase{"OverFullClamped", {mains("1"), battery("103", "Full")}, kAcOnline, kBatteryHigh, 100},
        // No mains entry: the battery's status tells.
        PowerCase{"NoMainsDischarging", {battery("3", "Discharging")}, kAcOffline, kBatteryCritical, 3},
        PowerCase{"NoMainsNotCharging", {battery("80", "Not charging")}, kAcOnline, kBatteryHigh, 80},
        PowerCase{"NoMainsStatusUnknown", {battery("80", "Unknown")}, kAcUnknown, kBatteryHigh, 80},
        PowerCase{"UsbSupplyOnline", {{"USB", "", "1", "", "", ""}, battery("10", "Charging")}, kAcOnline,
                  kBatteryLow | kBatteryCharging, 10},
        PowerCase{"AnyMainsOnline", {mains("0"), mains("1")}, kAcOnline, kBatteryNone, 255},
        PowerCase{"TwoBatteriesMean", {mains("0"), battery("10", "Discharging"), battery("40", "Discharging")},
                  kAcOffline, kBatteryLow, 25},
        PowerCase{"LevelWithoutPercent", {mains("0"), battery("", "Discharging", "Critical")}, kAcOffline,
                  kBatteryCritical, 255},
        PowerCase{"WorstLevelWithoutPercent",
                  {mains("0"), battery("90", "Discharging"), battery("", "Discharging", "Low")}, kAcOffline,
                  kBatteryLow, 255},
        PowerCase{"NoLevelAtAll", {mains("0"), battery("", "Discharging", "Unknown")}, kAcOffline,
                  kBatteryUnknown, 255},
        PowerCase{"GarbledCapacity", {mains("0"), battery("4x", "Discharging")}, kAcOffline, kBatteryUnknown, 255},
        // A wireless mouse's battery is not the system's.
        PowerCase{"PeripheralBatteryIgnored", {mains("1"), battery("2", "Discharging", "", "Device")}, kAcOnline,
                  kBatteryNone, 255}),
    [](const auto& p) { return std::string(p.param.name); });

class PowerSupplyDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("tarvo-power-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  void write(const std::string& supply, const std::string& attribute, const std::string& value) {
    std::filesystem::create_directories(root / supply);
    std::ofstream(root / supply / attribute) << value;
  }
  std::filesystem::path root;
};

TEST_F(PowerSupplyDirectory, ReadsTheKernelsAttributes) {
  write("AC", "type", "Mains\n");
  write("AC", "online", "0\n");
  write("BAT0", "type", "Battery\n");
  write("BAT0", "capacity", "3\n");
  write("BAT0", "status", "Discharging\n");
  write("BAT0", "scope", "System\n");
  write("hid-mouse", "type", "Battery\n");
  write("hid-mouse", "scope", "Device\n");
  write("hid-mouse", "capacity", "90\n");
  std::filesystem::create_directories(root / "empty");  // no type: skipped
  const std::vector<PowerSupplyEntry> supplies = readPowerSupplies(root.string());
  ASSERT_EQ(supplies.size(), 3u);
  const PowerStatus s = powerStatusFromSupplies(supplies);
  EXPECT_EQ(s.acLineStatus, kAcOffline);
  EXPECT_EQ(s.batteryFlag, kBatteryCritical);
  EXPECT_EQ(s.batteryLifePercent, 3);
}

TEST_F(PowerSupplyDirectory, AMissingDirectoryHasNoSupplies) {
  EXPECT_TRUE(readPowerSupplies((root / "absent").string()).empty());
}

}  // namespace
}  // namespace tarvo
