// A wizard rig: the update rig in mode 2, with the wizard host of the program
// (its path given, its notes kept), a recording registry, and the means to
// read a page as the user sees it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "../update/update_fixture.h"
#include "os/fake/fake_registry.h"
#include "wizard/frmmainqv.h"
#include "wizard/wizard_host.h"

namespace tarvo::test {

inline constexpr const char* kProgramPath = "C:\\Program Files\\Korvanex Updater\\update.exe";

class WizardRig : public UpdateRig {
 public:
  WizardRig() { setOptions({{1, '2'}, {11, '1'}}); }
  ~WizardRig() { host.reset(); }

  // Starts the program and runs the window thread's messages once, as the
  // message loop would: the main window's FormPaint brings up the wizard
  // (null when startup ended the program).
  TMainQV* open(std::vector<std::string> args = {}) {
    host = std::make_unique<WizardHost>(
        WizardEnvironment{args, kProgramPath, [this](const std::string& n) { notes.push_back(n); }});
    wizardHook = host->hook();
    start(args);
    if (!ui::application().terminated()) ui::toolkit().processPending();
    return host->wizard();
  }

  // The names of the page-switched controls that show, in a fixed order.
  static std::string shown(const TMainQV& w) {
    std::string s;
    const ui::Control* switched[] = {&w.lblVersion, &w.cboDrives, &w.lblOldFW, &w.lblNewFW,
                                     &w.pbar,       &w.imgRedx,   &w.imgCheck, &w.memShowMsg};
    for (const ui::Control* c : switched)
      if (c->showing()) s += (s.empty() ? "" : " ") + c->name();
    return s;
  }
  // A button as "text" (enabled), "[text]" (disabled) or "-" (hidden).
  static std::string button(const ui::Button& b) {
    if (!b.visible()) return b.enabled() ? "hidden but enabled" : "-";
    return b.enabled() ? b.text() : "[" + b.text() + "]";
  }
  static std::string buttons(const TMainQV& w) {
    return button(w.btnBack) + " " + button(w.btnNext) + " " + button(w.btnCancel);
  }

  // Goes from page 1 through the choice of entry 0 and the confirmation to
  // page 3 (the update started).
  void startUpdate(TMainQV& w) {
    w.btnNext.click();
    w.cboDrives.userSelect(0);
    tk.answer(ui::UserAction::press("Yes"));
    w.btnNext.click();
  }

  FakeRegistry registry;
  ScopedRegistry scopedRegistry{registry};
  std::unique_ptr<WizardHost> host;
  std::vector<std::string> notes;
};

}  // namespace tarvo::test
