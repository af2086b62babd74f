// The power status from the kernel's power-supply class (/sys/class/power_supply),
// mapped onto the values of the Windows power status.
#pragma once
#include <string>
#include <vector>

#include "os/system_services.h"

namespace tarvo {

// One supply's attributes as the kernel prints them (trimmed; empty when absent).
struct PowerSupplyEntry {
  std::string type;           // "Mains", "Battery", "USB", ...
  std::string scope;          // "System", "Device" (a peripheral's battery) or empty
  std::string online;         // "0" / "1" (mains, USB)
  std::string capacity;       // percent (battery)
  std::string capacityLevel;  // "Critical", "Low", "Normal", "High", "Full", "Unknown"
  std::string status;         // "Charging", "Discharging", "Full", "Not charging", "Unknown"
};

// AC: on-line when a mains or USB supply reports online 1, off-line when such
// supplies exist and none is on line; without any, taken from the batteries
// (a discharging battery means off-line), and on line when there is nothing at
// all. Battery: the system batteries' mean capacity gives the level (above 66 %
// high, below 33 % low, below 5 % critical, between them 0), plus 8 while any
// charges; 128 without a system battery; 255 when no level can be told.
PowerStatus powerStatusFromSupplies(const std::vector<PowerSupplyEntry>& supplies);

// Reads every supply below `directory`; an absent or unreadable directory gives none.
std::vector<PowerSupplyEntry> readPowerSupplies(const std::string& directory);

}  // namespace tarvo
