#include "os/registry.h"

#include <atomic>

namespace tarvo {

namespace {
std::atomic<Registry*> g_installed{nullptr};
}

Registry& registry() {
  Registry* installed = g_installed.load(std::memory_order_acquire);
  return installed ? *installed : realRegistry();
}

ScopedRegistry::ScopedRegistry(Registry& r) : previous_(g_installed.exchange(&r, std::memory_order_acq_rel)) {}

ScopedRegistry::~ScopedRegistry() { g_installed.store(previous_, std::memory_order_release); }

}  // namespace tarvo
