#include "os/linux/power_supply.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace tarvo {

namespace {

std::optional<int> parsePercent(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  if (value < 0) value = 0;
  if (value > 100) value = 100;  // some batteries report a little over 100
  return value;
}

uint8_t levelFromPercent(int percent) {
  if (percent > 66) return kBatteryHigh;
  if (percent < 5) return kBatteryCritical;
  if (percent < 33) return kBatteryLow;
  return 0;
}

std::optional<uint8_t> levelFromCapacityLevel(const std::string& level) {
  if (level == "Critical") return kBatteryCritical;
  if (level == "Low") return kBatteryLow;
  if (level == "Normal") return uint8_t(0);
  if (level == "High" || level == "Full") return kBatteryHigh;
  return std::nullopt;
}

bool isSystemBattery(const PowerSupplyEntry& s) {
  return s.type == "Battery" && s.scope != "Device";
}

bool isLineSupply(const PowerSupplyEntry& s) { return s.type == "Mains" || s.type == "USB"; }

std::string readAttribute(const std::filesystem::path& dir, const char* name) {
  std::ifstream in(dir / name);
  std::string value;
  if (!in || !std::getline(in, value)) return {};
  while (!value.empty() && (value.back() == ' ' || value.back() == '\r' || value.back() == '\t'))
    value.pop_back();
  return value;
}

}  // namespace

PowerStatus powerStatusFromSupplies(const std::vector<PowerSupplyEntry>& supplies) {
  PowerStatus status;
  status.ok = true;

  // Lower rank is worse: critical, low, between, high.
  auto rank = [](uint8_t level) {
    return level == kBatteryCritical ? 0 : level == kBatteryLow ? 1 : level == 0 ? 2 : 3;
  };
  bool anyLine = false, lineOnline = false;
  int batteries = 0, percentSum = 0;
  bool allPercent = true, anyUnknown = false;
  uint8_t worst = kBatteryHigh;
  bool charging = false, discharging = false, externallyPowered = false;
  for (const PowerSupplyEntry& s : supplies) {
    if (isLineSupply(s)) {
      anyLine = true;
      if (s.online == "1") lineOnline = true;
      continue;
    }
    if (!isSystemBattery(s)) continue;
    ++batteries;
    if (s.status == "Charging") charging = true;
    if (s.status == "Discharging") discharging = true;
    if (s.status == "Charging" || s.status == "Full" || s.status == "Not charging")
      externallyPowered = true;
    std::optional<uint8_t> level;
    if (std::optional<int> percent = parsePercent(s.capacity)) {
      percentSum += *percent;
      level = levelFromPercent(*percent);
    } else {
      allPercent = false;
      level = levelFromCapacityLevel(s.capacityLevel);
    }
    if (!level) anyUnknown = true;
    else if (rank(*level) < rank(worst)) worst = *level;
  }

  if (anyLine) status.acLineStatus = lineOnline ? kAcOnline : kAcOffline;
  else if (batteries == 0) status.acLineStatus = kAcOnline;
  else if (discharging) status.acLineStatus = kAcOffline;
  else if (externallyPowered) status.acLineStatus = kAcOnline;
  else status.acLineStatus = kAcUnknown;

  if (batteries == 0) {
    status.batteryFlag = kBatteryNone;
    return status;
  }
  if (anyUnknown) {
    status.batteryFlag = kBatteryUnknown;
    return status;
  }
  if (allPercent) {
    // Batteries that all report a percentage count as one of their mean charge.
    const int percent = percentSum / batteries;
    status.batteryLifePercent = uint8_t(percent);
    status.batteryFlag = levelFromPercent(percent);
  } else {
    status.batteryFlag = worst;
  }
  if (charging) status.batteryFlag = uint8_t(status.batteryFlag | kBatteryCharging);
  return status;
}

std::vector<PowerSupplyEntry> readPowerSupplies(const std::string& directory) {
  std::vector<PowerSupplyEntry> supplies;
  std::error_code ec;
  std::filesystem::directory_iterator it(directory, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path dir = it->path();
    PowerSupplyEntry s;
    s.type = readAttribute(dir, "type");
    if (s.type.empty()) continue;
    s.scope = readAttribute(dir, "scope");
    s.online = readAttribute(dir, "online");
    s.capacity = readAttribute(dir, "capacity");
    s.capacityLevel = readAttribute(dir, "capacity_level");
    s.status = readAttribute(dir, "status");
    supplies.push_back(std::move(s));
  }
  return supplies;
}

}  // namespace tarvo
