#include "wizard/wizard_host.h"

#include <cstdio>

#include "os/registry.h"
#include "ui/toolkit.h"

namespace tarvo {

WizardHost::WizardHost(WizardEnvironment env) : env_(std::move(env)) {}

WizardHost::~WizardHost() {
  *alive_ = false;
  wizard_.reset();
}

void WizardHost::show(TTarvoMain& main) {
  if (wizard_) return;
  wizard_ = std::make_unique<TMainQV>(main, env_);
  wizard_->release = [this, alive = std::weak_ptr<bool>(alive_)] {
    // Freed once its close handler has returned, never inside it.
    ui::postToWindowThread([this, alive] {
      if (auto a = alive.lock(); a && *a) wizard_.reset();
    });
  };
  wizard_->show();
}

std::function<void(TTarvoMain&)> WizardHost::hook() {
  return [this](TTarvoMain& main) { show(main); };
}

WizardEnvironment programWizardEnvironment(std::vector<std::string> args) {
  WizardEnvironment env;
  env.args = std::move(args);
  env.programPath = programPath();
  env.note = [](const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  };
  return env;
}

}  // namespace tarvo
