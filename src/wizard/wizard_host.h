// Creates and owns the wizard of mode 2: the main window's FormPaint calls
// show() (through its wizard hook); the wizard is freed when it closes (after
// its close handler has returned) or with the host.
#pragma once
#include <functional>
#include <memory>

#include "wizard/frmmainqv.h"

namespace tarvo {

class WizardHost {
 public:
  explicit WizardHost(WizardEnvironment env);
  ~WizardHost();
  WizardHost(const WizardHost&) = delete;
  WizardHost& operator=(const WizardHost&) = delete;

  // Creates the wizard over `main` (owner: the main window) and shows it
  // non-modally. The wizard's ConvertError escapes to the caller.
  void show(TTarvoMain& main);
  // The hook for StartupEnvironment::wizardHook; the host must outlive it.
  std::function<void(TTarvoMain&)> hook();
  TMainQV* wizard() const { return wizard_.get(); }

 private:
  WizardEnvironment env_;
  std::unique_ptr<TMainQV> wizard_;
  // Lets a posted release know the host is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The environment of the program's own run: its arguments, its path from the
// system, and notes to the standard error (the terminal on Linux).
WizardEnvironment programWizardEnvironment(std::vector<std::string> args);

}  // namespace tarvo
