#include "os/system_services.h"

#include <atomic>

namespace tarvo {

namespace {
std::atomic<SystemServices*> g_installed{nullptr};
}  // namespace

int defaultButtonId(uint32_t flags) {
  using namespace mb;
  static constexpr int kButtons[7][3] = {
      {kIdOk, 0, 0},                          // kOk
      {kIdOk, kIdCancel, 0},                  // kOkCancel
      {kIdAbort, kIdRetry, kIdIgnore},        // kAbortRetryIgnore
      {kIdYes, kIdNo, kIdCancel},             // kYesNoCancel
      {kIdYes, kIdNo, 0},                     // kYesNo
      {kIdRetry, kIdCancel, 0},               // kRetryCancel
      {kIdCancel, kIdTryAgain, kIdContinue},  // kCancelTryContinue
  };
  uint32_t kind = flags & kButtonsMask;
  if (kind >= 7) kind = kOk;  // unknown button sets show a plain OK box
  const uint32_t index = (flags & kDefButtonMask) >> 8;
  if (index < 3 && kButtons[kind][index] != 0) return kButtons[kind][index];
  return kButtons[kind][0];
}

SystemServices& systemServices() {
  SystemServices* installed = g_installed.load(std::memory_order_acquire);
  return installed ? *installed : realSystemServices();
}

ScopedSystemServices::ScopedSystemServices(SystemServices& services)
    : previous_(g_installed.exchange(&services, std::memory_order_acq_rel)) {}

ScopedSystemServices::~ScopedSystemServices() {
  g_installed.store(previous_, std::memory_order_release);
}

}  // namespace tarvo
