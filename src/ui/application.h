// The application object: title, the main form, termination and the window
// thread's message loop.
#pragma once
#include <atomic>
#include <string>

namespace tarvo::ui {

class Form;

class Application {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  // Whether run() shows the main form (off in silent runs).
  bool showMainForm = true;
  Form* mainForm() const { return mainForm_; }
  void setMainForm(Form* f) { mainForm_ = f; }

  // Asks the loop to end; run() returns once the current message is handled.
  // Modal loops end too (with mrCancel). Any thread may call it.
  void terminate();
  bool terminated() const { return terminated_.load(); }
  // Runs the window thread's pending messages once (does not block).
  void processMessages();
  // Shows the main form (unless showMainForm is off) and runs the message loop
  // until termination. Returns at once when termination was already asked.
  void run();
  // Whether the window thread is in run()'s own wait for the next message,
  // with no handler running: the main form is idle and takes the user's input.
  bool idleInMainLoop() const { return idle_; }
  // For tests: a fresh start.
  void reset();

 private:
  std::string title_;
  Form* mainForm_ = nullptr;
  std::atomic<bool> terminated_{false};
  bool idle_ = false;
};

Application& application();

}  // namespace tarvo::ui
