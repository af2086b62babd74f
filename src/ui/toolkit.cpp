#include "ui/toolkit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tarvo::ui {

namespace {
std::atomic<Toolkit*> g_toolkit{nullptr};
}

Toolkit::~Toolkit() {
  Toolkit* self = this;
  g_toolkit.compare_exchange_strong(self, nullptr);
}

Toolkit& toolkit() {
  Toolkit* t = g_toolkit.load(std::memory_order_acquire);
  if (!t) {
    std::fputs("tarvo: no window toolkit installed\n", stderr);
    std::abort();
  }
  return *t;
}

bool hasToolkit() { return g_toolkit.load(std::memory_order_acquire) != nullptr; }

void setToolkit(Toolkit* t) { g_toolkit.store(t, std::memory_order_release); }

void postToWindowThread(std::function<void()> fn) { toolkit().post(std::move(fn)); }

}  // namespace tarvo::ui
