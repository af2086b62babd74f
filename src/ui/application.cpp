#include "ui/application.h"

#include "os/clock.h"
#include "ui/form.h"
#include "ui/toolkit.h"

namespace tarvo::ui {

Application& application() {
  static Application app;
  return app;
}

void Application::terminate() {
  terminated_ = true;
  if (hasToolkit()) toolkit().wakeLoop();
}

void Application::processMessages() { toolkit().processPending(); }

void Application::run() {
  Toolkit& tk = toolkit();
  if (terminated_) return;
  if (mainForm_ && showMainForm) mainForm_->show();
  while (!terminated_) {
    tk.processPending();
    if (terminated_) break;
    idle_ = true;
    tk.waitForMessage(Clock::kForever);
    idle_ = false;
  }
}

void Application::reset() {
  terminated_ = false;
  idle_ = false;
  mainForm_ = nullptr;
  showMainForm = true;
  title_.clear();
}

}  // namespace tarvo::ui
