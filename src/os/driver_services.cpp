#include "os/driver_services.h"

#include <atomic>

namespace tarvo {

namespace {
std::atomic<DriverServices*> g_installed{nullptr};
}

DriverServices& driverServices() {
  DriverServices* installed = g_installed.load(std::memory_order_acquire);
  return installed ? *installed : realDriverServices();
}

ScopedDriverServices::ScopedDriverServices(DriverServices& services)
    : previous_(g_installed.exchange(&services, std::memory_order_acq_rel)) {}

ScopedDriverServices::~ScopedDriverServices() { g_installed.store(previous_, std::memory_order_release); }

}  // namespace tarvo
