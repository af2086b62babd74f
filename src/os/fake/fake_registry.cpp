#include "os/fake/fake_registry.h"

namespace tarvo {

namespace {

class FakeKey : public RegistryKey {
 public:
  FakeKey(FakeRegistry& registry, std::string path) : registry_(registry), path_(std::move(path)) {}
  ~FakeKey() override { ++registry_.closes; }
  bool setString(std::string_view name, std::string_view value) override {
    if (!registry_.writesAccepted) return false;
    registry_.writes.push_back({path_, std::string(name), std::string(value)});
    return true;
  }

 private:
  FakeRegistry& registry_;
  std::string path_;
};

}  // namespace

std::unique_ptr<RegistryKey> FakeRegistry::createLocalMachineKey(const std::string& path, RegistryOpen& outcome) {
  opens.push_back(path);
  outcome = openOutcome;
  if (openOutcome != RegistryOpen::Opened) return nullptr;
  return std::make_unique<FakeKey>(*this, path);
}

}  // namespace tarvo
