// A recording stand-in for the registry: keys open or fail as the test says,
// and every value written is kept with its key's path.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "os/registry.h"

namespace tarvo {

class FakeRegistry : public Registry {
 public:
  // How the next opens end.
  RegistryOpen openOutcome = RegistryOpen::Opened;
  bool writesAccepted = true;

  struct Write {
    std::string key;
    std::string name;
    std::string value;
    bool operator==(const Write&) const = default;
  };
  std::vector<Write> writes;       // every accepted write, in order
  std::vector<std::string> opens;  // every path asked for
  int closes = 0;

  std::unique_ptr<RegistryKey> createLocalMachineKey(const std::string& path, RegistryOpen& outcome) override;
};

}  // namespace tarvo
